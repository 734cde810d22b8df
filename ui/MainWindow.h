#pragma once

#include "DrawDriver.h"
#include "NameReceiver.h"

#include <QMainWindow>

struct AppContext;
class TunePlayer;

// The main window `Form1`: the draw pool, the single draw cycle and its menus.
class MainWindow : public QMainWindow, public DrawDriver, public NameReceiver
{
    Q_OBJECT

public:
    explicit MainWindow(AppContext &context, QWidget *parent = nullptr);
    ~MainWindow() override;

    // DrawDriver
    void pressStart() override;
    void pressConfirm() override;
    bool startEnabled() const override;
    bool confirmEnabled() const override;
    QString displayText() const override;
    int candidateCount() const override;
    QString nameSource() const override;
    bool autoShield() const override;
    void stopFlash() override;
    void startTimedRoll(int milliseconds) override;
    bool timedRollRunning() const override;
    void setPrivacyBoxVisible(bool visible) override;
    void setUnattendedRun(bool running) override;

    // NameReceiver
    void receiveNames(const QStringList &names, const QString &source) override;

    // The candidate-list lock: disables exactly the six pool-editing controls.
    void setPoolLocked(bool locked);
    void setAccountMenuVisible(bool visible);
    void setLogo(const QImage &image);
    TunePlayer &rollingTune();
    TunePlayer &finishTune();

signals:
    void nameImportRequested();
    void systemSettingsRequested();
    void lockMenuTriggered();
    void noticeRequested();
    void exitRequested();

private:
    AppContext &m_context;
    TunePlayer *m_rollingTune = nullptr;
    TunePlayer *m_finishTune = nullptr;
};
