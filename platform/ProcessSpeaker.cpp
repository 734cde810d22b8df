#include "ProcessSpeaker.h"

#include <QProcess>

ProcessSpeaker::ProcessSpeaker(QString program, QStringList leadingArguments)
    : m_program(std::move(program))
    , m_leading(std::move(leadingArguments))
{
}

ProcessSpeaker::~ProcessSpeaker()
{
    if (m_process) {
        m_process->kill();
        m_process->waitForFinished(1000);
        delete m_process;
    }
}

void ProcessSpeaker::say(const QString &text)
{
    if (!m_process) {
        m_process = new QProcess;
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->setStandardOutputFile(QProcess::nullDevice());
    }
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
    // "--" ends the options: a result such as "-f /etc/passwd" is read out, not obeyed.
    m_process->start(m_program, m_leading + QStringList{QStringLiteral("--"), text});
}
