/*
 * Edits the system settings in four groups and saves them in one write. The colours and the music
 * switch act on DrawAppearance at once and follow its changed signal. The other fields are read
 * from Settings by loadSettings and written back by saveSettings. m_unreadable holds the keys
 * whose stored text could not be parsed. Saving leaves those keys out, so an unreadable value
 * stays in the file until the operator changes that setting. The password fields start empty and
 * count only once typed in.
 */
#include "SettingsWindow.h"

#include "AppContext.h"
#include "BgrColor.h"
#include "CachedTextLabel.h"
#include "DisplayPanel.h"
#include "DrawAppearance.h"
#include "MessageMeans.h"
#include "PasswordHash.h"
#include "Platform.h"
#include "Settings.h"
#include "TuneCheck.h"
#include "WhenChecked.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

using SettingsSchema::Key;

namespace {
// The checkbox state in the "1"/"0" form that the saved values use.
QString checkText(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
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
    // Each row adds a caption, a sample label and a "选择颜色" button. The sample's pointer goes back
    // through the out-parameter, so the member points to the label placed in the grid.
    auto addSample = [&](int row, const QString &caption, const QString &name, QLabel **sample,
                         void (SettingsWindow::*slot)()) {
        colourGrid->addWidget(new QLabel(caption, colours), row, 0);
        // The sample as the display box shows the colour: on the box's own colour, outlined
        // where the colour alone would not read.
        auto *shown = new CachedTextLabel(QStringLiteral("Velmora"), colours);
        // The backdrop and the filled background both use the display box colour, which
        // setSampleColor also puts in the palette's Window role.
        shown->setBackdrop({DisplayPanel::boxColour()});
        shown->setAutoFillBackground(true);
        QFont bold = shown->font();
        bold.setBold(true);
        shown->setFont(bold);
        *sample = shown;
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
        // textEdited fires only on the operator's input and not on the clear calls in loadSettings
        // and saveSettings, so the flag means a password was really typed.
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
    // Off stays checked only until followAppearance sets the appearance's state at the end of
    // construction.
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
        // The tune fields are read-only; a path gets into them only through the file dialog or
        // loadSettings.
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
    m_workingTune =
        addTune(1, QStringLiteral("抽取过程中:"), QStringLiteral("txtWorking"), &SettingsWindow::chooseWorkingTune);
    m_stopTune = addTune(2, QStringLiteral("抽取完毕时:"), QStringLiteral("txtStop"), &SettingsWindow::chooseStopTune);
    // Every way of choosing counts (a click, the arrow keys, an assistive "toggle"), so the tune
    // files are checked on the change itself. Loading the stored choice blocks these signals.
    whenChecked(m_musicOn, this, [this] { musicOnChosen(); });
    connect(m_musicOff, &QRadioButton::toggled, this, [this](bool off) {
        if (!off)
            return;
        // Switching off needs no file check. The value becomes the operator's, and the appearance
        // turns the music off at once.
        m_unreadable.remove(Key::Music);
        m_context.appearance.setMusicOn(false);
    });

    // "其他设置"
    auto *other = new QGroupBox(QStringLiteral("其他设置"), this);
    auto *otherLayout = new QVBoxLayout(other);
    auto addCheck = [&](const QString &caption, Key key) {
        auto *box = new QCheckBox(caption, other);
        otherLayout->addWidget(box);
        // Any change by the operator (a click, the keyboard, an assistive toggle) makes the value theirs.
        connect(box, &QCheckBox::toggled, this, [this, key] { m_unreadable.remove(key); });
        return box;
    };
    m_vCheck = addCheck(QStringLiteral("启动软件时检查更新"), Key::VCheck);
    m_aLogin = addCheck(QStringLiteral("启动软件自动登陆账号"), Key::ALogin);
    m_mix = addCheck(QStringLiteral("导入姓名时打乱顺序"), Key::Mix);
    m_hideLogin = addCheck(QStringLiteral("隐藏主界面账号按钮"), Key::HideLoginButton);
    m_ownBackground = addCheck(QStringLiteral("使用自定义全屏背景"), Key::IfUseOwnBackground);
    m_backgroundButton = new QPushButton(QStringLiteral("设置全屏背景"), other);
    // Enabled once the program connects the full-screen layout editor.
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

    // The samples and the music switch take the appearance's current state before the window is
    // first shown.
    followAppearance();
    // Start-up may still switch the music off after the fields were filled (a missing tune).
    connect(&m_context.appearance, &DrawAppearance::changed, this, &SettingsWindow::followAppearance);
}

void SettingsWindow::setSampleColor(QLabel *sample, quint32 color)
{
    QPalette palette = sample->palette();
    palette.setColor(QPalette::WindowText, BgrColor::toColor(color));
    palette.setColor(QPalette::Window, DisplayPanel::boxColour());
    sample->setPalette(palette);
}

void SettingsWindow::loadSettings()
{
    const Settings &s = m_context.settings;
    // The set is rebuilt on every load, so each value is judged again against the file as it is
    // now.
    m_unreadable.clear();
    for (const Key key : {Key::StopC, Key::WorkingC}) {
        // A colour is unreadable when its stored text is not an integer. The colours shown come
        // from the appearance either way.
        if (!SettingValue::toInt(s.read(key)))
            m_unreadable.insert(key);
    }
    // Music is different: an empty value is not marked, only text that is present but is not a
    // boolean.
    if (!SettingValue::toBool(s.read(Key::Music)) && !s.read(Key::Music).isEmpty())
        m_unreadable.insert(Key::Music);
    // followAppearance sets the radio buttons with their signals blocked, so loading never runs
    // the tune check or removes Music from the set.
    followAppearance();

    // The stored password is never shown: the fields start empty and leave it as it is.
    m_password->clear();
    m_repeat->clear();
    m_passwordTyped = false;

    m_workingTune->setText(s.read(Key::Working));
    m_stopTune->setText(s.read(Key::Stop));

    loadCheck(m_vCheck, Key::VCheck);
    loadCheck(m_aLogin, Key::ALogin);
    loadCheck(m_mix, Key::Mix);
    loadCheck(m_hideLogin, Key::HideLoginButton);
    loadCheck(m_ownBackground, Key::IfUseOwnBackground);
}

void SettingsWindow::loadCheck(QCheckBox *box, Key key)
{
    const QString text = m_context.settings.read(key);
    if (const std::optional<qint32> value = SettingValue::toInt(text)) {
        // A stored "2" checks the box, and "0" clears it.
        box->setChecked(*value != 0);
        return;
    }
    // An empty value is a missing one: its default applies. Anything else is unreadable.
    const QString fallback = SettingsSchema::entry(key).defaultValue.value_or(QStringLiteral("0"));
    // The insert comes after setChecked because the toggled handler from addCheck removes the key;
    // in the other order, a box that changed would lose its mark at once. A stored "yes" shows the
    // schema default, and the key is left out of the save.
    box->setChecked(fallback == u"1");
    if (!text.isEmpty())
        m_unreadable.insert(key);
}

void SettingsWindow::followAppearance()
{
    const DrawAppearance &look = m_context.appearance;
    m_flashColor = look.flashColor();
    m_rollingColor = look.rollingColor();
    setSampleColor(m_flashSample, m_flashColor);
    setSampleColor(m_rollingSample, m_rollingColor);
    QRadioButton *selected = look.musicOn() ? m_musicOn : m_musicOff;
    // The button is set only when it differs. The blockers stop musicOnChosen and the off handler
    // from treating a change in the appearance as the operator's choice.
    if (!selected->isChecked()) {
        const QSignalBlocker blockOn(m_musicOn);
        const QSignalBlocker blockOff(m_musicOff);
        selected->setChecked(true);
    }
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
        // The match check above means both fields hold the same text, so hashing the repeat field
        // hashes the password.
        password = PasswordHash::hash(m_repeat->text());
    } else {
        // Untouched fields keep the stored password; an older plain one is hashed on the way.
        const QString stored = s.read(Key::LockPassword);
        password = PasswordHash::isHashed(stored) ? stored : PasswordHash::hash(stored);
    }

    // Each pair names a schema key and the text to store; the schema entry supplies the section
    // and the key name written to the file.
    const QList<std::pair<Key, QString>> values{
        {Key::LockPassword, password},
        {Key::StopC, QString::number(m_flashColor)},
        {Key::ALogin, checkText(m_aLogin)},
        {Key::VCheck, checkText(m_vCheck)},
        {Key::WorkingC, QString::number(m_rollingColor)},
        {Key::Music, SettingValue::fromBool(m_musicOn->isChecked())},
        {Key::Working, m_workingTune->text()},
        {Key::Stop, m_stopTune->text()},
        {Key::Mix, checkText(m_mix)},
        {Key::IfUseOwnBackground, checkText(m_ownBackground)},
        {Key::HideLoginButton, checkText(m_hideLogin)},
    };
    QList<Settings::Change> changes;
    for (const auto &[key, value] : values) {
        // Keys still marked unreadable are skipped, so their stored text is not overwritten by the
        // default the form showed.
        if (m_unreadable.contains(key))
            continue;
        const SettingsSchema::Entry &entry = SettingsSchema::entry(key);
        changes.append({entry.section, entry.savedKey, value});
    }
    // One atomic save: either every value is written or the file stays as it was.
    if (!s.writeAll(changes)) {
        m_context.messages.warning(QStringLiteral("保存设置失败:无法写入设置文件") + QStringLiteral("\r\n") + s.path()
                                   + QStringLiteral("\r\n") + QStringLiteral("请检查该文件及其文件夹是否可以写入。"));
        return false;
    }
    // The fields are cleared and the flag reset only after a successful write; on failure they
    // keep what was typed for another try.
    m_password->clear();
    m_repeat->clear();
    m_passwordTyped = false;
    m_context.messages.information(QStringLiteral("保存设置成功,新设置重启软件后生效"));
    hide();
    return true;
}

void SettingsWindow::chooseFlashColor()
{
    // Without a colour from the dialog, nothing changes.
    const auto color = m_context.platform.dialogs->chooseColor(this, m_flashColor);
    if (!color)
        return;
    m_flashColor = *color;
    m_unreadable.remove(Key::StopC);
    setSampleColor(m_flashSample, *color);
    // The choice reaches the appearance before any save. Removing StopC from the set above means
    // it is saved even if the stored value was unreadable.
    m_context.appearance.setFlashColor(*color);
}

void SettingsWindow::chooseRollingColor()
{
    const auto color = m_context.platform.dialogs->chooseColor(this, m_rollingColor);
    if (!color)
        return;
    m_rollingColor = *color;
    m_unreadable.remove(Key::WorkingC);
    setSampleColor(m_rollingSample, *color);
    // As with the flash colour, WorkingC becomes savable and the appearance changes at once.
    m_context.appearance.setRollingColor(*color);
}

QString SettingsWindow::chooseTune(const QString &current)
{
    // The dialog starts in the current tune's folder; when there is no tune, an empty folder is
    // passed.
    const QString dir = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    return m_context.platform.dialogs->openFile(this, QStringLiteral("选择文件"), dir,
                                                m_context.platform.tunes->fileFilter());
}

void SettingsWindow::chooseWorkingTune()
{
    const QString path = chooseTune(m_workingTune->text());
    // An empty path keeps the current tune.
    if (!path.isEmpty())
        m_workingTune->setText(path);
}

void SettingsWindow::chooseStopTune()
{
    const QString path = chooseTune(m_stopTune->text());
    if (!path.isEmpty())
        m_stopTune->setText(path);
}

void SettingsWindow::musicOnChosen()
{
    m_unreadable.remove(Key::Music);
    // Music is switched on only when checkTuneFiles accepts both paths.
    if (checkTuneFiles(m_context.messages, m_workingTune->text(), m_stopTune->text())) {
        m_context.appearance.setMusicOn(true);
        return;
    }
    // Otherwise the off button is checked. That unchecks on, and the off button's toggled handler
    // switches the appearance's music off.
    m_musicOff->setChecked(true);
}
