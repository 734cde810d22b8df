#include "MainWindow.h"

#include "AppContext.h"
#include "MessageMeans.h"
#include "Platform.h"

MainWindow::MainWindow(AppContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(MessageMeans::titleText());
    m_rollingTune = context.platform.tunes->create(this).release();
    m_finishTune = context.platform.tunes->create(this).release();
}

MainWindow::~MainWindow() = default;

void MainWindow::pressStart() {}
void MainWindow::pressConfirm() {}
bool MainWindow::startEnabled() const { return false; }
bool MainWindow::confirmEnabled() const { return false; }
QString MainWindow::displayText() const { return {}; }
int MainWindow::candidateCount() const { return 0; }
QString MainWindow::nameSource() const { return {}; }
bool MainWindow::autoShield() const { return true; }
void MainWindow::stopFlash() {}
void MainWindow::startTimedRoll(int) {}
bool MainWindow::timedRollRunning() const { return false; }
void MainWindow::setPrivacyBoxVisible(bool) {}
void MainWindow::setUnattendedRun(bool) {}
void MainWindow::receiveNames(const QStringList &, const QString &) {}
void MainWindow::setPoolLocked(bool) {}
void MainWindow::setAccountMenuVisible(bool) {}
void MainWindow::setLogo(const QImage &) {}
TunePlayer &MainWindow::rollingTune() { return *m_rollingTune; }
TunePlayer &MainWindow::finishTune() { return *m_finishTune; }
