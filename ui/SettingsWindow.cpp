#include "SettingsWindow.h"

#include "AppContext.h"
#include "DrawAppearance.h"
#include "MessageMeans.h"
#include "PasswordHash.h"
#include "Platform.h"
#include "Settings.h"
#include "TuneCheck.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <tuple>

namespace {
const QString kSystem = QStringLiteral("System");
const QString kUser = QStringLiteral("User");
const QString kLock = QStringLiteral("SystemLock");

// Leading numeric part; empty or non-numeric text reads as 0.
qint64 leadingNumber(const QString &text, bool *found = nullptr)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t.at(end) == u'-' || t.at(end) == u'+'))
        ++end;
    const qsizetype digits = end;
    while (end < t.size() && t.at(end).isDigit())
        ++end;
    if (found)
        *found = end > digits;
    return t.left(end).toLongLong();
}

quint32 colorValue(const QString &text, quint32 fallback)
{
    bool found = false;
    const qint64 value = leadingNumber(text, &found);
    return found ? static_cast<quint32>(value) : fallback;
}

bool switchValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    return leadingNumber(t) != 0;
}

QString checkText(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// The stored 0x00BBGGRR value as a widget colour.
QColor toQColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
} // namespace

SettingsWindow::SettingsWindow(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("系统设置"));

    // "字体颜色"
    auto *colours = new QGroupBox(QStringLiteral("字体颜色"), this);
    auto *colourGrid = new QGridLayout(colours);
    auto addSample = [&](int row, const QString &caption, const QString &name, QLabel **sample,
                         void (SettingsWindow::*slot)()) {
        colourGrid->addWidget(new QLabel(caption, colours), row, 0);
        *sample = new QLabel(QStringLiteral("Velmora"), colours);
        (*sample)->setObjectName(name);
        (*sample)->setAccessibleName(caption);
        colourGrid->addWidget(*sample, row, 1);
        auto *button = new QPushButton(QStringLiteral("选择颜色"), colours);
        button->setObjectName(name + QStringLiteral("Button"));
        button->setAccessibleDescription(caption);
        connect(button, &QPushButton::clicked, this, slot);
        colourGrid->addWidget(button, row, 2);
    };
    addSample(0, QStringLiteral("字体闪烁时:"), QStringLiteral("StopColor"), &m_flashSample,
              &SettingsWindow::chooseFlashColor);
    addSample(1, QStringLiteral("正在抽取时:"), QStringLiteral("WorkingColor"), &m_rollingSample,
              &SettingsWindow::chooseRollingColor);

    // "系统锁定"
    auto *lock = new QGroupBox(QStringLiteral("系统锁定"), this);
    auto *lockGrid = new QGridLayout(lock);
    auto addPassword = [&](int row, const QString &caption, const QString &name) {
        auto *field = new QLineEdit(lock);
        field->setObjectName(name);
        field->setAccessibleName(caption);
        field->setEchoMode(QLineEdit::Password);
        auto *label = new QLabel(caption, lock);
        label->setBuddy(field);
        lockGrid->addWidget(label, row, 0);
        lockGrid->addWidget(field, row, 1);
        connect(field, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });
        return field;
    };
    m_password = addPassword(0, QStringLiteral("密码:"), QStringLiteral("txtPassword"));
    m_repeat = addPassword(1, QStringLiteral("重复:"), QStringLiteral("txtRepeat"));
    m_showPassword = new QCheckBox(QStringLiteral("显示密码"), lock);
    lockGrid->addWidget(m_showPassword, 2, 1);
    connect(m_showPassword, &QCheckBox::toggled, this, [this](bool shown) {
        const auto mode = shown ? QLineEdit::Normal : QLineEdit::Password;
        m_password->setEchoMode(mode);
        m_repeat->setEchoMode(mode);
    });

    // "抽奖音乐"
    auto *music = new QGroupBox(QStringLiteral("抽奖音乐"), this);
    auto *musicGrid = new QGridLayout(music);
    musicGrid->addWidget(new QLabel(QStringLiteral("音乐开关:"), music), 0, 0);
    m_musicOn = new QRadioButton(QStringLiteral("开启"), music);
    m_musicOff = new QRadioButton(QStringLiteral("关闭"), music);
    m_musicOff->setChecked(true);
    auto *switchRow = new QHBoxLayout;
    switchRow->addWidget(m_musicOn);
    switchRow->addWidget(m_musicOff);
    switchRow->addStretch();
    musicGrid->addLayout(switchRow, 0, 1, 1, 2);
    auto addTune = [&](int row, const QString &caption, const QString &name, void (SettingsWindow::*slot)()) {
        auto *field = new QLineEdit(music);
        field->setObjectName(name);
        field->setAccessibleName(caption);
        field->setReadOnly(true);
        auto *label = new QLabel(caption, music);
        label->setBuddy(field);
        auto *button = new QPushButton(QStringLiteral("选择文件"), music);
        button->setObjectName(name + QStringLiteral("Button"));
        button->setAccessibleDescription(caption);
        connect(button, &QPushButton::clicked, this, slot);
        musicGrid->addWidget(label, row, 0);
        musicGrid->addWidget(field, row, 1);
        musicGrid->addWidget(button, row, 2);
        return field;
    };
    m_workingTune = addTune(1, QStringLiteral("抽取过程中:"), QStringLiteral("txtWorking"),
                            &SettingsWindow::chooseWorkingTune);
    m_stopTune = addTune(2, QStringLiteral("抽取完毕时:"), QStringLiteral("txtStop"), &SettingsWindow::chooseStopTune);
    connect(m_musicOn, &QRadioButton::clicked, this, &SettingsWindow::musicOnClicked);
    connect(m_musicOff, &QRadioButton::toggled, this, [this](bool off) {
        if (off)
            m_context.appearance.setMusicOn(false);
    });

    // "其他设置"
    auto *other = new QGroupBox(QStringLiteral("其他设置"), this);
    auto *otherLayout = new QVBoxLayout(other);
    auto addCheck = [&](const QString &caption) {
        auto *box = new QCheckBox(caption, other);
        otherLayout->addWidget(box);
        return box;
    };
    m_vCheck = addCheck(QStringLiteral("启动软件时检查更新"));
    m_aLogin = addCheck(QStringLiteral("启动软件自动登陆账号"));
    m_mix = addCheck(QStringLiteral("导入姓名时打乱顺序"));
    m_hideLogin = addCheck(QStringLiteral("隐藏主界面账号按钮"));
    m_ownBackground = addCheck(QStringLiteral("使用自定义全屏背景"));
    m_backgroundButton = new QPushButton(QStringLiteral("设置全屏背景"), other);
    // The full-screen background editor does not exist yet.
    m_backgroundButton->setEnabled(false);
    otherLayout->addWidget(m_backgroundButton);

    auto *saveButton = new QPushButton(QStringLiteral("保存设置"), this);
    connect(saveButton, &QPushButton::clicked, this, [this] { saveSettings(); });

    auto *grid = new QGridLayout(this);
    grid->addWidget(colours, 0, 0);
    grid->addWidget(lock, 0, 1);
    grid->addWidget(music, 1, 0);
    grid->addWidget(other, 1, 1);
    grid->addWidget(saveButton, 2, 0, 1, 2, Qt::AlignHCenter);

    m_flashColor = m_context.appearance.flashColor();
    m_rollingColor = m_context.appearance.rollingColor();
    setSampleColor(m_flashSample, m_flashColor);
    setSampleColor(m_rollingSample, m_rollingColor);
}

void SettingsWindow::setSampleColor(QLabel *sample, quint32 color)
{
    sample->setStyleSheet(QStringLiteral("color: %1; background: black; font-weight: bold;")
                              .arg(toQColor(color).name()));
}

void SettingsWindow::loadSettings()
{
    const Settings &s = m_context.settings;
    const quint32 flash = colorValue(s.read(kSystem, QStringLiteral("StopC")), 65535);
    const quint32 rolling = colorValue(s.read(kSystem, QStringLiteral("WorkingC")), 255);
    m_context.appearance.setFlashColor(flash);
    m_context.appearance.setRollingColor(rolling);
    m_flashColor = flash;
    m_rollingColor = rolling;
    setSampleColor(m_flashSample, flash);
    setSampleColor(m_rollingSample, rolling);

    // The stored password is never shown: the fields start empty and leave it as it is.
    m_password->clear();
    m_repeat->clear();
    m_passwordTyped = false;

    m_workingTune->setText(s.read(kSystem, QStringLiteral("Working")));
    m_stopTune->setText(s.read(kSystem, QStringLiteral("Stop")));
    const bool musicOn = switchValue(s.read(kSystem, QStringLiteral("Music")));
    (musicOn ? m_musicOn : m_musicOff)->setChecked(true);
    m_context.appearance.setMusicOn(musicOn);

    m_vCheck->setChecked(leadingNumber(s.read(kSystem, QStringLiteral("VCheck"))) != 0);
    m_aLogin->setChecked(leadingNumber(s.read(kUser, QStringLiteral("ALogin"))) != 0);
    m_mix->setChecked(leadingNumber(s.read(kSystem, QStringLiteral("Mix"))) != 0);
    m_hideLogin->setChecked(leadingNumber(s.read(kSystem, QStringLiteral("HideLoginButton"))) != 0);
    m_ownBackground->setChecked(leadingNumber(s.read(kSystem, QStringLiteral("IfUseOwnBackground"))) != 0);
}

bool SettingsWindow::saveSettings()
{
    if (m_password->text() != m_repeat->text()) {
        m_context.messages.warning(QStringLiteral("两次密码输入不正确"));
        return false;
    }
    const Settings &s = m_context.settings;
    QString password;
    if (m_passwordTyped) {
        password = PasswordHash::hash(m_repeat->text());
    } else {
        // Untouched fields keep the stored password; an older plain one is hashed on the way.
        const QString stored = s.read(kLock, QStringLiteral("Password"));
        password = PasswordHash::isHashed(stored) ? stored : PasswordHash::hash(stored);
    }

    const QList<std::tuple<QString, QString, QString>> writes{
        {kLock, QStringLiteral("Password"), password},
        {kSystem, QStringLiteral("StopC"), QString::number(m_flashColor)},
        {kUser, QStringLiteral("ALogin"), checkText(m_aLogin)},
        {kSystem, QStringLiteral("VCheck"), checkText(m_vCheck)},
        {kSystem, QStringLiteral("WorkingC"), QString::number(m_rollingColor)},
        {kSystem, QStringLiteral("Music"), m_musicOn->isChecked() ? QStringLiteral("True") : QStringLiteral("False")},
        {kSystem, QStringLiteral("Working"), m_workingTune->text()},
        {kSystem, QStringLiteral("Stop"), m_stopTune->text()},
        {kSystem, QStringLiteral("Mix"), checkText(m_mix)},
        {kSystem, QStringLiteral("IfUseOwnBackground"), checkText(m_ownBackground)},
        {kSystem, QStringLiteral("HideLoginButton"), checkText(m_hideLogin)},
    };
    bool allWritten = true;
    for (const auto &[section, key, value] : writes)
        allWritten = s.write(section, key, value) && allWritten;
    if (!allWritten) {
        m_context.messages.warning(QStringLiteral("保存设置失败:无法写入设置文件") + QStringLiteral("\r\n") + s.path()
                                   + QStringLiteral("\r\n") + QStringLiteral("请检查该文件及其文件夹是否可以写入。"));
        return false;
    }
    m_password->clear();
    m_repeat->clear();
    m_passwordTyped = false;
    m_context.messages.information(QStringLiteral("保存设置成功,新设置重启软件后生效"));
    hide();
    return true;
}

void SettingsWindow::chooseFlashColor()
{
    const auto color = m_context.platform.dialogs->chooseColor(this, m_flashColor);
    if (!color)
        return;
    m_flashColor = *color;
    setSampleColor(m_flashSample, *color);
    m_context.appearance.setFlashColor(*color);
}

void SettingsWindow::chooseRollingColor()
{
    const auto color = m_context.platform.dialogs->chooseColor(this, m_rollingColor);
    if (!color)
        return;
    m_rollingColor = *color;
    setSampleColor(m_rollingSample, *color);
    m_context.appearance.setRollingColor(*color);
}

QString SettingsWindow::chooseTune(const QString &current)
{
    const QString dir = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    return m_context.platform.dialogs->openFile(this, QStringLiteral("选择文件"), dir,
                                                m_context.platform.tunes->fileFilter());
}

void SettingsWindow::chooseWorkingTune()
{
    const QString path = chooseTune(m_workingTune->text());
    if (!path.isEmpty())
        m_workingTune->setText(path);
}

void SettingsWindow::chooseStopTune()
{
    const QString path = chooseTune(m_stopTune->text());
    if (!path.isEmpty())
        m_stopTune->setText(path);
}

void SettingsWindow::musicOnClicked()
{
    if (checkTuneFiles(m_context.messages, m_workingTune->text(), m_stopTune->text())) {
        m_context.appearance.setMusicOn(true);
        return;
    }
    m_musicOff->setChecked(true);
}
