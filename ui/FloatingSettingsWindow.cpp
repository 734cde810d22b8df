/*
 * Builds a settings window with three numeric boxes (text size, height, width), two colour
 * swatches and an opacity slider, and pushes each change onto the FloatingWindow it is given and
 * into the settings store. applyStored reads the stored values and fills the controls while
 * m_loading is raised, so their change handlers do nothing; it then applies the same values to the
 * floating window directly. After that, each edit, step button, colour choice or slider move
 * applies its value to the floating window and then calls storeSettings, which writes all six
 * values in one writeAll call. Colours are kept as stored numbers and turned into a QColor by
 * resolveColor only when shown or applied.
 */
#include "FloatingSettingsWindow.h"

#include "AppContext.h"
#include "BgrColor.h"
#include "Dialogs.h"
#include "FloatingWindow.h"
#include "MessageMeans.h"
#include "Platform.h"
#include "Settings.h"
#include "SettingsSchema.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>

using SettingsSchema::Key;

namespace {

// When this high bit is set, the stored colour's low byte picks a palette role in resolveColor
// instead of giving an RGB value.
constexpr qint32 kSystemColorBit = qint32(0x80000000);

// Creates a push button with the given object and accessible names and places it in the grid cell;
// the parent widget owns it.
QPushButton *addButton(QWidget *parent, QGridLayout *grid, int row, int column, const QString &name,
                       const QString &caption, const QString &accessible)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAccessibleName(accessible);
    grid->addWidget(button, row, column);
    return button;
}

} // namespace

// Rows 0 to 2 hold a label, a box and two step buttons, rows 3 and 4 a label, a swatch and a
// choose button, and row 5 the opacity slider with its reset button. The boxes stay empty until
// applyStored fills them.
FloatingSettingsWindow::FloatingSettingsWindow(AppContext &context, FloatingWindow &floating, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_context(context)
    , m_floating(floating)
{
    setObjectName(QStringLiteral("frmoutset"));
    setWindowTitle(QStringLiteral("悬浮窗设置"));

    auto *grid = new QGridLayout(this);
    // Makes each label the buddy of its edit, so the pair is linked for focus and accessibility.
    const auto box = [&](int row, const QString &name, const QString &caption) {
        auto *label = new QLabel(caption, this);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setAccessibleName(caption);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    m_fontSize = box(0, QStringLiteral("txtFontSize"), QStringLiteral("字号设置:"));
    auto *fontUp =
        addButton(this, grid, 0, 2, QStringLiteral("cmdFontUp"), QStringLiteral("+3"), QStringLiteral("字号+3"));
    auto *fontDown =
        addButton(this, grid, 0, 3, QStringLiteral("cmdFontDown"), QStringLiteral("-3"), QStringLiteral("字号-3"));
    m_height = box(1, QStringLiteral("txtHeight"), QStringLiteral("悬浮窗高度:"));
    auto *heightUp =
        addButton(this, grid, 1, 2, QStringLiteral("cmdHeightUp"), QStringLiteral("+100"), QStringLiteral("高度+100"));
    auto *heightDown = addButton(this, grid, 1, 3, QStringLiteral("cmdHeightDown"), QStringLiteral("-100"),
                                 QStringLiteral("高度-100"));
    m_width = box(2, QStringLiteral("txtWidth"), QStringLiteral("悬浮窗宽度:"));
    auto *widthUp =
        addButton(this, grid, 2, 2, QStringLiteral("cmdWidthUp"), QStringLiteral("+100"), QStringLiteral("宽度+100"));
    auto *widthDown =
        addButton(this, grid, 2, 3, QStringLiteral("cmdWidthDown"), QStringLiteral("-100"), QStringLiteral("宽度-100"));

    const auto swatch = [&](int row, const QString &name, const QString &caption) {
        auto *label = new QLabel(caption, this);
        auto *sample = new QLabel(this);
        sample->setObjectName(name);
        sample->setAccessibleName(caption);
        // Without auto-fill, the Window colour that showSwatch puts in the palette would not be
        // painted.
        sample->setAutoFillBackground(true);
        sample->setFrameShape(QFrame::Box);
        sample->setMinimumSize(40, 20);
        grid->addWidget(label, row, 0);
        grid->addWidget(sample, row, 1);
        return sample;
    };
    m_backSwatch = swatch(3, QStringLiteral("picBackColor"), QStringLiteral("背景颜色设置:"));
    auto *backButton = addButton(this, grid, 3, 2, QStringLiteral("cmdBackColor"), QStringLiteral("选择颜色"),
                                 QStringLiteral("选择背景颜色"));
    m_fontSwatch = swatch(4, QStringLiteral("picFontColor"), QStringLiteral("字体颜色设置:"));
    auto *fontButton = addButton(this, grid, 4, 2, QStringLiteral("cmdFontColor"), QStringLiteral("选择颜色"),
                                 QStringLiteral("选择字体颜色"));

    auto *opacityLabel = new QLabel(QStringLiteral("透明度设置:"), this);
    m_opacity = new QSlider(Qt::Horizontal, this);
    m_opacity->setObjectName(QStringLiteral("sldOpacity"));
    m_opacity->setAccessibleName(QStringLiteral("透明度设置:"));
    // Matches the 50..255 clamp in FloatingWindow::setOpacity and in applyStored, so every slider
    // position is applied unchanged.
    m_opacity->setRange(50, 255);
    m_opacity->setSingleStep(1);
    // valueChanged is emitted here before opacityMoved is connected below, so this initial value
    // is neither applied nor stored.
    m_opacity->setValue(FloatingWindow::DesignOpacity);
    opacityLabel->setBuddy(m_opacity);
    grid->addWidget(opacityLabel, 5, 0);
    grid->addWidget(m_opacity, 5, 1);
    auto *resetButton = addButton(this, grid, 5, 2, QStringLiteral("cmdOpacityReset"), QStringLiteral("原始透明度"),
                                  QStringLiteral("原始透明度"));

    // Each box applies and stores on every keystroke; its handler skips values of zero or less and
    // any text set while m_loading is raised.
    connect(m_fontSize, &QLineEdit::textChanged, this, &FloatingSettingsWindow::fontBoxChanged);
    connect(m_height, &QLineEdit::textChanged, this, &FloatingSettingsWindow::heightBoxChanged);
    connect(m_width, &QLineEdit::textChanged, this, &FloatingSettingsWindow::widthBoxChanged);
    // stepBox adds to the leading number, so "12abc" with +3 becomes "15". Setting the text also
    // fires textChanged, which applies a positive result to the floating window.
    connect(fontUp, &QPushButton::clicked, this, [this] { stepBox(m_fontSize, 3, true); });
    connect(fontDown, &QPushButton::clicked, this, [this] { stepBox(m_fontSize, -3, true); });
    connect(heightUp, &QPushButton::clicked, this, [this] { stepBox(m_height, 100, true); });
    connect(heightDown, &QPushButton::clicked, this, [this] { stepBox(m_height, -100, true); });
    connect(widthUp, &QPushButton::clicked, this, [this] { stepBox(m_width, 100, true); });
    // Width "-100" saves only through the box's own rule, so a width of 0 or less is never kept.
    connect(widthDown, &QPushButton::clicked, this, [this] { stepBox(m_width, -100, false); });
    connect(backButton, &QPushButton::clicked, this, &FloatingSettingsWindow::chooseBackColor);
    connect(fontButton, &QPushButton::clicked, this, &FloatingSettingsWindow::chooseFontColor);
    connect(m_opacity, &QSlider::valueChanged, this, &FloatingSettingsWindow::opacityMoved);
    connect(resetButton, &QPushButton::clicked, this, &FloatingSettingsWindow::resetOpacity);

    // The design colours are shown until applyStored replaces them with the stored ones.
    m_backColor = SettingsSchema::kFloatBackColor;
    m_fontColor = SettingsSchema::kButtonTextColor;
    showSwatch(m_backSwatch, m_backColor);
    showSwatch(m_fontSwatch, m_fontColor);
}

FloatingSettingsWindow::~FloatingSettingsWindow() = default;

// Takes an optional sign and digits after leading spaces: " -7px" gives -7, while "abc" or an
// empty string gives 0. A digit run too long for qlonglong fails toLongLong and also gives 0. The
// clamp to ±1000000 keeps stepBox's addition from overflowing int.
int FloatingSettingsWindow::numericValue(const QString &text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qlonglong value = match.captured(1).toLongLong(&ok);
    if (!ok)
        return 0;
    return int(qBound(qlonglong(-1000000), value, qlonglong(1000000)));
}

// A stored 0x80000005 has the high bit set and low byte 5, so it resolves to QPalette::Base of the
// palette passed in. Any index other than 5, 8 or 15 falls to ButtonText. Without the bit, the
// number goes to BgrColor::toColor.
QColor FloatingSettingsWindow::resolveColor(qint32 stored, const QPalette &palette)
{
    if (stored & kSystemColorBit) {
        switch (stored & 0xFF) {
        case 5: // window
            return palette.color(QPalette::Base);
        case 8: // window text
            return palette.color(QPalette::Text);
        case 15: // button face
            return palette.color(QPalette::Button);
        default: // 18, button text, and anything else the settings may hold
            return palette.color(QPalette::ButtonText);
        }
    }
    return BgrColor::toColor(quint32(stored));
}

// Sizes that are not numbers, or lie outside 1..1000000, fall back to the schema's design sizes.
// Opacity falls back to DesignOpacity and is clamped to the slider's 50..255 range.
void FloatingSettingsWindow::applyStored()
{
    const Settings &settings = m_context.settings;
    const auto positive = [&](Key key, int design) {
        const std::optional<double> value = SettingValue::toNumber(settings.read(key));
        // int() truncates, so a stored "250.7" gives 250, while "0" or "-5" gives the design
        // value.
        return value && *value >= 1 && *value <= 1000000 ? int(*value) : design;
    };
    const auto colour = [&](Key key, qint32 design) {
        return SettingValue::toInt(settings.read(key)).value_or(design);
    };

    const int fontSize = positive(Key::FloatFontsize, SettingsSchema::kFloatFontsize);
    const int height = positive(Key::FloatHeight, SettingsSchema::kFloatHeight);
    const int width = positive(Key::FloatWidth, SettingsSchema::kFloatWidth);
    m_backColor = colour(Key::FloatBackColor, SettingsSchema::kFloatBackColor);
    m_fontColor = colour(Key::FloatFontColor, SettingsSchema::kButtonTextColor);
    const int opacity =
        qBound(50, SettingValue::toInt(settings.read(Key::FloatOpacity)).value_or(FloatingWindow::DesignOpacity), 255);

    // While m_loading is set, the three box handlers and opacityMoved return early, so filling the
    // controls writes nothing back to the settings during start-up.
    m_loading = true;
    m_fontSize->setText(QString::number(fontSize));
    m_height->setText(QString::number(height));
    m_width->setText(QString::number(width));
    m_opacity->setValue(opacity);
    m_loading = false;
    showSwatch(m_backSwatch, m_backColor);
    showSwatch(m_fontSwatch, m_fontColor);

    // The values are applied here directly because the handlers were muted above; colours resolve
    // against the floating window's own palette.
    m_floating.setTextPointSize(fontSize);
    m_floating.setHeightTwips(height);
    m_floating.setWidthTwips(width);
    m_floating.setBackColor(resolveColor(m_backColor, m_floating.palette()));
    m_floating.setTextColor(resolveColor(m_fontColor, m_floating.palette()));
    m_floating.setOpacity(opacity);
}

// If writeAll fails, the error text is shown as a warning and false is returned. The controls and
// the floating window keep the values already applied.
bool FloatingSettingsWindow::storeSettings()
{
    // Turns a schema key into the section and saved key name that writeAll expects.
    const auto change = [](Key key, const QString &value) {
        const SettingsSchema::Entry &entry = SettingsSchema::entry(key);
        return Settings::Change{entry.section, entry.savedKey, value};
    };
    QString error;
    if (!m_context.settings.writeAll({change(Key::FloatFontsize, m_fontSize->text()),
                                      change(Key::FloatBackColor, QString::number(m_backColor)),
                                      change(Key::FloatOpacity, QString::number(m_opacity->value())),
                                      change(Key::FloatHeight, QString::number(numericValue(m_height->text()))),
                                      change(Key::FloatWidth, QString::number(numericValue(m_width->text()))),
                                      change(Key::FloatFontColor, QString::number(m_fontColor))},
                                     &error)) {
        m_context.messages.warning(QStringLiteral("保存悬浮窗设置时出现错误:") + error);
        return false;
    }
    return true;
}

void FloatingSettingsWindow::chooseBackColor()
{
    // The dialog opens on the current colour, with a system colour resolved first; a cancelled
    // dialog returns an empty optional and nothing changes.
    const std::optional<quint32> chosen =
        m_context.platform.dialogs->chooseColor(this, BgrColor::fromColor(resolveColor(m_backColor, palette())));
    if (!chosen)
        return;
    // Only the low 24 bits are kept, so a chosen colour is always stored as a plain BGR number
    // with the system bit clear.
    m_backColor = qint32(*chosen & 0xFFFFFF);
    showSwatch(m_backSwatch, m_backColor);
    m_floating.setBackColor(resolveColor(m_backColor, palette()));
    storeSettings();
}

void FloatingSettingsWindow::chooseFontColor()
{
    const std::optional<quint32> chosen =
        m_context.platform.dialogs->chooseColor(this, BgrColor::fromColor(resolveColor(m_fontColor, palette())));
    if (!chosen)
        return;
    m_fontColor = qint32(*chosen & 0xFFFFFF);
    showSwatch(m_fontSwatch, m_fontColor);
    m_floating.setTextColor(resolveColor(m_fontColor, palette()));
    storeSettings();
}

// The blocker keeps valueChanged from reaching opacityMoved, so the reset is applied and stored
// once, here.
void FloatingSettingsWindow::resetOpacity()
{
    {
        const QSignalBlocker blocker(m_opacity);
        m_opacity->setValue(FloatingWindow::DesignOpacity);
    }
    m_floating.setOpacity(m_opacity->value());
    storeSettings();
}

// Closing only hides the window; the object and its control values remain for the next showing.
void FloatingSettingsWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}

// Text such as "abc" or "0" parses to zero or less and is neither applied nor stored, so the
// floating window keeps its last size until a positive number is typed.
void FloatingSettingsWindow::fontBoxChanged()
{
    const int value = numericValue(m_fontSize->text());
    if (m_loading || value <= 0)
        return;
    m_floating.setTextPointSize(value);
    storeSettings();
}

void FloatingSettingsWindow::heightBoxChanged()
{
    const int value = numericValue(m_height->text());
    if (m_loading || value <= 0)
        return;
    m_floating.setHeightTwips(value);
    storeSettings();
}

void FloatingSettingsWindow::widthBoxChanged()
{
    const int value = numericValue(m_width->text());
    if (m_loading || value <= 0)
        return;
    m_floating.setWidthTwips(value);
    storeSettings();
}

// The slider's range already keeps value within 50..255.
void FloatingSettingsWindow::opacityMoved(int value)
{
    if (m_loading)
        return;
    m_floating.setOpacity(value);
    storeSettings();
}

// When save is false, storing is left to the box's textChanged handler, which skips results of
// zero or less.
void FloatingSettingsWindow::stepBox(QLineEdit *box, int delta, bool save)
{
    box->setText(QString::number(numericValue(box->text()) + delta));
    if (save)
        storeSettings();
}

// The swatch paints the resolved colour through its Window role; system colours resolve against
// this window's palette.
void FloatingSettingsWindow::showSwatch(QLabel *swatch, qint32 stored)
{
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, resolveColor(stored, palette()));
    swatch->setPalette(p);
}
