#pragma once

#include "SettingsSchema.h"

#include <QSet>
#include <QWidget>

struct AppContext;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The system settings window `Form10` ("系统设置"). The two colour samples and the music switch
// act on the draw at once; everything else acts through the settings file after "保存设置".
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsWindow(AppContext &context, QWidget *parent = nullptr);

    // Takes the stored settings into the fields; the colour samples and the music switch follow
    // the draw's live look, which start-up has set from the same file.
    void loadSettings();
    // "保存设置": validates, writes and reports. True when everything was written.
    bool saveSettings();

    void chooseFlashColor();
    void chooseRollingColor();
    void chooseWorkingTune();
    void chooseStopTune();
    void musicOnChosen();

private:
    void setSampleColor(QLabel *sample, quint32 color);
    void followAppearance();
    void loadCheck(QCheckBox *box, SettingsSchema::Key key);
    QString chooseTune(const QString &current);

    AppContext &m_context;
    bool m_passwordTyped = false;
    // Keys whose stored text could not be read: "保存设置" leaves them as they are unless the
    // operator set their control, so a save never writes built-in values over them.
    QSet<SettingsSchema::Key> m_unreadable;
    quint32 m_flashColor = 65535;
    quint32 m_rollingColor = 255;

    QLabel *m_flashSample = nullptr;
    QLabel *m_rollingSample = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_repeat = nullptr;
    QCheckBox *m_showPassword = nullptr;
    QRadioButton *m_musicOn = nullptr;
    QRadioButton *m_musicOff = nullptr;
    QLineEdit *m_workingTune = nullptr;
    QLineEdit *m_stopTune = nullptr;
    QCheckBox *m_vCheck = nullptr;
    QCheckBox *m_aLogin = nullptr;
    QCheckBox *m_mix = nullptr;
    QCheckBox *m_hideLogin = nullptr;
    QCheckBox *m_ownBackground = nullptr;
    QPushButton *m_backgroundButton = nullptr;
};
