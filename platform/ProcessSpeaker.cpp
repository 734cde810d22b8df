#include "ProcessSpeaker.h"

#include <QProcess>

ProcessSpeaker::ProcessSpeaker(QString program, QStringList arguments)
    : m_program(std::move(program))
    , m_arguments(std::move(arguments))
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
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // The text being read is cut off; the old process goes once it has ended.
        QProcess *old = m_process;
        QObject::connect(old, &QProcess::finished, old, &QObject::deleteLater);
        old->kill();
        m_process = nullptr;
    }
    if (!m_process) {
        m_process = new QProcess;
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(QProcess::nullDevice());
    }
    m_process->start(m_program, m_arguments);
    // Buffered until the program runs; a program that cannot start just says nothing.
    m_process->write(text.toUtf8() + '\n');
    m_process->closeWriteChannel();
}
