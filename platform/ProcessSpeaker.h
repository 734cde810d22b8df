#pragma once

#include "Speaker.h"

#include <QObject>
#include <QStringList>

class QProcess;

// A speech program run for each text, started without a shell; the text goes to its standard
// input, never onto its command line, so no result can turn into an option or a command.
class ProcessSpeaker : public Speaker
{
public:
    explicit ProcessSpeaker(QString program = QStringLiteral("espeak-ng"),
                            QStringList arguments = {QStringLiteral("-v"), QStringLiteral("cmn"),
                                                     QStringLiteral("--stdin")});
    ~ProcessSpeaker() override;

    void say(const QString &text) override;
    // Processes cut off by a later text that have not ended yet.
    qsizetype endingProcesses() const { return m_ending.children().size(); }

private:
    QString m_program;
    QStringList m_arguments;
    QProcess *m_process = nullptr;
    QObject m_ending; // owns the processes cut off until each has ended; the rest go with the speaker
};
