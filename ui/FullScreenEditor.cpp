/*
 * A full-screen frameless editor in which the user picks a background picture and drags out a
 * rectangle; both are saved to the settings. init sizes the window to the primary screen, loads
 * the stored picture name and box, and shows the box as a red-bordered frame. Mouse events on the
 * picture label are turned from pixels into twips and routed to buttonDown, pointerMoved and
 * buttonUp. A drag starts only after startSetting and ends on release or right click. save writes
 * the box and picture name in one call and hides the window; cancel and closing only hide it.
 */
#include "FullScreenEditor.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "Dialogs.h"
#include "MessageMeans.h"
#include "Platform.h"
#include "Settings.h"
#include "SettingsSchema.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const char16_t kPictureError[] = u"打开图片时出现错误,请与Velmora软件工作室联系";
constexpr int kInvalidPicture = 481;

// Each field is divided separately with truncation: the default (2700,1860,4275,1755) twips
// becomes (180,124,285,117) pixels.
QRect toPixels(const QRect &twips)
{
    const int t = FullScreenEditor::TwipsPerPixel;
    return QRect(twips.left() / t, twips.top() / t, twips.width() / t, twips.height() / t);
}

} // namespace

FullScreenEditor::FullScreenEditor(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("FrmSetFull"));
    setWindowTitle(QStringLiteral("设置全屏背景"));

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setAccessibleName(QStringLiteral("背景图片"));
    m_picture->setScaledContents(true);
    // Mouse tracking delivers MouseMove without a button held; pointerMoved ignores these unless a
    // drag is under way.
    m_picture->setMouseTracking(true);
    m_picture->installEventFilter(this);

    m_shape = new QFrame(this);
    m_shape->setObjectName(QStringLiteral("Shape1"));
    m_shape->setAccessibleName(QStringLiteral("抽取框"));
    m_shape->setStyleSheet(QStringLiteral("#Shape1 { border: 2px solid rgb(255, 0, 0); background: transparent; }"));
    // Mouse events pass through the frame to the picture beneath, so a press inside the current
    // box still starts a new drag.
    m_shape->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_instruction = new QLabel(QStringLiteral("点击窗口任何位置并拖动鼠标选择抽取框位置，按下鼠标右键取消设置"), this);
    m_instruction->setObjectName(QStringLiteral("lblInstruction"));
    QFont instructionFont(QStringLiteral("宋体"));
    instructionFont.setPointSize(12);
    m_instruction->setFont(instructionFont);
    QPalette red = m_instruction->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_instruction->setPalette(red);
    m_instruction->adjustSize();
    // 2520 and 720 twips place the instruction at pixel (168,48).
    m_instruction->move(2520 / TwipsPerPixel, 720 / TwipsPerPixel);
    m_instruction->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_instruction->hide();

    auto *buttons = new QWidget(this);
    auto *column = new QVBoxLayout(buttons);
    const auto button = [&](const QString &name, const QString &caption, void (FullScreenEditor::*slot)()) {
        auto *b = new QPushButton(caption, buttons);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        column->addWidget(b);
        return b;
    };
    m_setBox = button(QStringLiteral("cmdSetBox"), QStringLiteral("设置抽取框位置"), &FullScreenEditor::startSetting);
    button(QStringLiteral("cmdChoosePicture"), QStringLiteral("选择背景图片"), &FullScreenEditor::choosePicture);
    button(QStringLiteral("cmdSave"), QStringLiteral("保存设置"), &FullScreenEditor::save);
    button(QStringLiteral("cmdCancel"), QStringLiteral("取消设置"), &FullScreenEditor::cancel);
    buttons->adjustSize();
    buttons->move(0, 0);

    // Shows the default box before any stored one has been read.
    showBox();
}

FullScreenEditor::~FullScreenEditor() = default;

void FullScreenEditor::init()
{
    // Without a primary screen, the current geometry is kept.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    // The picture fills the window and is lowered beneath the buttons, the box and the
    // instruction.
    m_picture->setGeometry(rect());
    m_picture->lower();
    // Clears any setting left half finished from an earlier showing.
    endSetting();

    using SettingsSchema::Key;
    const Settings &settings = m_context.settings;
    const QString name = settings.read(Key::Background);
    if (!name.isEmpty()) {
        m_pictureName = name;
        // A stored picture that went missing leaves the area empty; the editor still opens.
        QString ignored;
        if (!showPicture(name, &ignored))
            m_picture->clear();
    }
    const auto stored = [&](Key key, int current) {
        const std::optional<double> value = SettingValue::toNumber(settings.read(key));
        // Stored numbers may be fractional and are rounded, so "2700.4" gives 2700; a value that
        // is not a number keeps the current coordinate, which is either the default or a previous
        // value.
        return value ? int(qRound(float(*value))) : current;
    };
    m_box = QRect(stored(Key::BackgroundLX, m_box.left()), stored(Key::BackgroundLY, m_box.top()),
                  stored(Key::BackgroundX, m_box.width()), stored(Key::BackgroundY, m_box.height()));
    showBox();
}

// A right press ends setting mode at any time. Any other press does nothing until startSetting has
// run; then it moves the box's top-left to the point and keeps the old size until the first move.
void FullScreenEditor::buttonDown(Qt::MouseButton button, QPoint twips)
{
    if (button == Qt::RightButton) {
        endSetting();
        return;
    }
    if (!m_isSetting)
        return;
    m_box.moveTopLeft(twips);
    m_anchor = twips;
    m_tuoing = true;
    m_shape->show();
    showBox();
}

void FullScreenEditor::pointerMoved(QPoint twips)
{
    if (!m_tuoing)
        return;
    // The box grows from the anchor whichever way the pointer goes.
    m_box.setSize(QSize(qAbs(m_anchor.x() - twips.x()), qAbs(m_anchor.y() - twips.y())));
    showBox();
}

void FullScreenEditor::buttonUp()
{
    // Any release ends setting mode after one drag; the box stays as drawn until save or a new
    // setting.
    endSetting();
}

void FullScreenEditor::startSetting()
{
    m_isSetting = true;
    m_instruction->show();
    m_instruction->raise();
    m_setBox->setEnabled(false);
}

void FullScreenEditor::choosePicture()
{
    const QString chosen = m_context.platform.dialogs->openFile(this, QStringLiteral("选择背景图片"), QString(),
                                                                QStringLiteral("图片(*.jpg *.bmp)"));
    // Goes on only for an existing regular file; a cancelled dialog gives an empty string.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    const QString folder = m_context.paths.pictureFolder();
    const QString name = QFileInfo(chosen).fileName();
    const QString target = QDir(folder).filePath(name);
    // The pictures folder is not among the working folders; it is made on first use. A picture
    // of the same name already there stays as it is.
    if (!QDir().mkpath(folder) || (!QFileInfo::exists(target) && !QFile::copy(chosen, target))) {
        m_context.messages.warning(MessageMeans::errorReport(QString::fromUtf16(kPictureError), chosen, 75,
                                                             QStringLiteral("路径/文件访问错误")));
        return;
    }
    QString error;
    // showPicture loads by name from the pictures folder, so it reads the copy, or the same-named
    // file already there, not the chosen path.
    if (!showPicture(name, &error)) {
        m_context.messages.warning(
            MessageMeans::errorReport(QString::fromUtf16(kPictureError), target, kInvalidPicture, error));
        // The previous picture stays on the screen.
        if (!m_pictureName.isEmpty()) {
            QString ignored;
            showPicture(m_pictureName, &ignored);
        }
        return;
    }
    // Only the file name is kept; save writes it to the settings.
    m_pictureName = name;
}

void FullScreenEditor::save()
{
    using SettingsSchema::Key;
    const auto entry = [](Key key, const QString &value) {
        const SettingsSchema::Entry &e = SettingsSchema::entry(key);
        return Settings::Change{e.section, e.savedKey, value};
    };
    // Numbers are written through float, e.g. 2700 as "2700", and init reads them back as numbers.
    const auto number = [](int twips) { return QString::number(float(twips)); };
    QString error;
    // On failure, a warning is shown and the editor stays open with its unsaved values.
    if (!m_context.settings.writeAll(
            {entry(Key::BackgroundLX, number(m_box.left())), entry(Key::BackgroundLY, number(m_box.top())),
             entry(Key::BackgroundX, number(m_box.width())), entry(Key::BackgroundY, number(m_box.height())),
             entry(Key::Background, m_pictureName)},
            &error)) {
        m_context.messages.warning(QStringLiteral("保存设置时出现错误:") + error);
        return;
    }
    hide();
}

void FullScreenEditor::cancel()
{
    hide();
}

bool FullScreenEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture) {
        // Pixel positions are multiplied by 15, so a click at (10,20) gives (150,300) twips. The
        // picture fills the window from (0,0), so these are screen twips.
        const auto twips = [](const QMouseEvent *e) { return e->position().toPoint() * TwipsPerPixel; };
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            buttonDown(e->button(), twips(e));
            return true;
        }
        case QEvent::MouseMove:
            pointerMoved(twips(static_cast<QMouseEvent *>(event)));
            return true;
        case QEvent::MouseButtonRelease:
            buttonUp();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FullScreenEditor::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}

void FullScreenEditor::showBox()
{
    m_shape->setGeometry(toPixels(m_box));
    m_shape->raise();
}

void FullScreenEditor::endSetting()
{
    m_isSetting = false;
    m_tuoing = false;
    m_setBox->setEnabled(true);
    m_instruction->hide();
}

bool FullScreenEditor::showPicture(const QString &name, QString *error)
{
    // Only the file-name part of name is used, so even a stored path resolves inside the pictures
    // folder.
    const QString path = QDir(m_context.paths.pictureFolder()).filePath(QFileInfo(name).fileName());
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("文件未找到");
        return false;
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    // A missing file and an unreadable image give separate error texts; the label's pixmap changes
    // only on success.
    if (image.isNull()) {
        *error = QStringLiteral("无效的图片(") + reader.errorString() + u')';
        return false;
    }
    m_picture->setPixmap(QPixmap::fromImage(image));
    return true;
}
