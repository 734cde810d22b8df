#pragma once

#include "Speaker.h"

#include <QStringList>

class QProcess;

// A speech program run for each text, its arguments passed as a list (never through a shell), so
// no text can become a command.
class ProcessSpeaker : public Speaker
{
public:
    explicit ProcessSpeaker(QString program = QStringLiteral("espeak-ng"),
                            QStringList leadingArguments = {QStringLiteral("-v"), QStringLiteral("cmn")});
    ~ProcessSpeaker() override;

    void say(const QString &text) override;

private:
    QString m_program;
    QStringList m_leading;
    QProcess *m_process = nullptr;
};
