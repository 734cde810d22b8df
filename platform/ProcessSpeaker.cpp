#include "ProcessSpeaker.h"

#include <QProcess>

ProcessSpeaker::ProcessSpeaker(QString program, QStringList arguments)
    : m_program(std::move(program))
    , m_arguments(std::move(arguments))
{ }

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
        // The text being read is cut off; the old process goes once it has ended, or once it
        // has failed to start (which ends it without a finished signal).
        QProcess *old = m_process;
        old->setParent(&m_ending);
        QObject::connect(old, &QProcess::stateChanged, old, [old](QProcess::ProcessState state) {
            if (state == QProcess::NotRunning)
                old->deleteLater();
        });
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
