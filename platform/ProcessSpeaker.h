#pragma once

#include "Speaker.h"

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

private:
    QString m_program;
    QStringList m_arguments;
    QProcess *m_process = nullptr;
};
