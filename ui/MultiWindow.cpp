/*
 * Shows a multi-box draw in its own top-level window: a fixed-width settings panel on the left
 * and, to its right, a title line above an area of framed labels, one for each box of the draw.
 * The window keeps little draw state of its own: edits go straight into the MultiBoxDraw, the
 * apply buttons and start ask it to act and show any refusal as a warning, and its signals drive
 * the labels' number, texts, colours and positions, the buttons' enabled state and the tunes. A
 * 100 ms timer refreshes the list captions' counts and, when a title source is set, copies its
 * caption. Closing only halts the draw and asks the program to exit.
 */
#include "MultiWindow.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "DrawAppearance.h"
#include "MessageMeans.h"
#include "Platform.h"
#include "TunePlayer.h"
#include "UniformListView.h"
#include "WhenChecked.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

using Error = MultiBoxDraw::Error;
using Field = MultiBoxDraw::Field;

namespace {
// Corners from the draw's layout are in twips; dividing by 15 turns them into pixels, and a box
// size in pixels is multiplied by 15 before the layout is asked.
constexpr int kTwipsPerPixel = 15;
// The panel takes this many pixels from the left; the box area starts 8 pixels past it.
constexpr int kPanelWidth = 300;
// The title line stands in this strip above the box area.
constexpr int kTitleStrip = 72;
// The window sizes below which the box area keeps its size, and the gaps it leaves to the right
// and below, in twips.
constexpr int kMinWidthTwips = 3495;
// In pixels these are 233 and 121, and the gaps 25 and 49; placeBoxArea divides by kTwipsPerPixel,
// and each value divides evenly.
constexpr int kMinHeightTwips = 1815;
constexpr int kRightGapTwips = 375;
constexpr int kBottomGapTwips = 735;

// The face of the box labels and the title, and the font that measureBox measures with.
const QString kBoxFont = QStringLiteral("宋体");

// The value is packed with red in the low byte, green in the next and blue in the third, so
// 0x0000FF gives pure red and 0xFF0000 pure blue; the top byte is ignored.
QColor toQColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Only the WindowText role changes, so the widget's background keeps its palette.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}
} // namespace

MultiWindow::MultiWindow(AppContext &context, MultiBoxDraw &draw, TunePlayer &rollingTune, TunePlayer &finishTune,
                         QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_context(context)
    , m_rollingTune(rollingTune)
    , m_finishTune(finishTune)
    , m_draw(draw)
{
    setObjectName(QStringLiteral("Multi"));
    setWindowTitle(MessageMeans::titleText());
    setAccessibleName(QStringLiteral("多文本同时抽取"));

    // The panel must exist before refreshFromDraw, which writes into its fields and check boxes.
    m_panel = buildPanel();
    // The draw may hold a project's settings from before the window existed.
    refreshFromDraw();

    // Made before syncBoxes, since every box label is a child of this area; the 600 by 480 size is
    // only a start that placeBoxArea replaces.
    m_boxArea = new QWidget(this);
    m_boxArea->setObjectName(QStringLiteral("boxArea"));
    m_boxArea->setAccessibleName(QStringLiteral("抽取框"));
    m_boxArea->setGeometry(kPanelWidth + 8, kTitleStrip, 600, 480);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_title->setAccessibleName(QStringLiteral("标题"));
    m_title->setFont(QFont(kBoxFont, 42));

    // From here on every change the draw announces reaches the labels; the two direct calls below
    // bring them in line with the boxes the draw already holds.
    connect(&m_draw, &MultiBoxDraw::boxesChanged, this, &MultiWindow::syncBoxes);
    connect(&m_draw, &MultiBoxDraw::boxTextsChanged, this, &MultiWindow::showBoxTexts);
    connect(&m_draw, &MultiBoxDraw::coloursChanged, this, &MultiWindow::showBoxColours);
    connect(&m_draw, &MultiBoxDraw::layoutRequested, this, &MultiWindow::layoutBoxes);
    connect(&m_draw, &MultiBoxDraw::rollingChanged, this, &MultiWindow::rollingChanged);
    connect(&m_draw, &MultiBoxDraw::settingsChanged, this, &MultiWindow::refreshFromDraw);
    syncBoxes();
    layoutBoxes();

    // Every 100 ms the list captions' counts and the copied title are refreshed, whether or not
    // the window is shown.
    m_countTimer.setTimerType(Qt::PreciseTimer);
    m_countTimer.setInterval(100);
    connect(&m_countTimer, &QTimer::timeout, this, &MultiWindow::refreshCounts);
    m_countTimer.start();

    // placeBoxArea is called directly, so the box area and the title are placed at once.
    resize(1000, 700);
    placeBoxArea();
}

MultiWindow::~MultiWindow() = default;

QWidget *MultiWindow::buildPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panel"));
    auto *column = new QVBoxLayout(panel);

    // Kind options, top-left.
    auto *kinds = new QGridLayout;
    auto addKind = [&](const QString &name, const QString &caption, int row, int col) {
        auto *option = new QRadioButton(caption, panel);
        option->setObjectName(name);
        option->setAccessibleName(caption);
        kinds->addWidget(option, row, col);
        return option;
    };
    m_optNumber = addKind(QStringLiteral("optNumber"), QStringLiteral("抽数字"), 0, 0);
    m_optText = addKind(QStringLiteral("optText"), QStringLiteral("抽文本"), 0, 1);
    m_optQuestion = addKind(QStringLiteral("optQuestion"), QStringLiteral("抽题目"), 0, 2);
    m_optPrize = addKind(QStringLiteral("optPrize"), QStringLiteral("抽礼品"), 1, 0);
    m_optMultiText = addKind(QStringLiteral("optMultiText"), QStringLiteral("多文本同时抽取"), 1, 1);
    // This window's own kind is the checked one; the other options only lead away from it.
    m_optMultiText->setChecked(true);
    // Re-checking the own option after hiding means the window shows its own kind when it is shown
    // again.
    auto leaveFor = [this](MainKind kind) {
        hide();
        m_optMultiText->setChecked(true);
        emit mainKindRequested(kind);
    };
    // Checking another kind, by a click or an assistive toggle, leaves for its window.
    const std::pair<QRadioButton *, MainKind> mainKinds[] = {
        {m_optNumber, MainKind::Number}, {m_optText, MainKind::Text}, {m_optQuestion, MainKind::Question}};
    for (const auto &[option, kind] : mainKinds) {
        whenChecked(option, this, [leaveFor, kind = kind] { leaveFor(kind); });
    }
    // The prize option acts only on the turn to checked, since unchecking also emits toggled; it
    // leaves through a signal of its own.
    connect(m_optPrize, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        hide();
        m_optMultiText->setChecked(true);
        emit prizeWindowRequested();
    });
    column->addLayout(kinds);

    // "抽取设置": five digit-only fields, four with their own "确定".
    auto *settings = new QGroupBox(QStringLiteral("抽取设置"), panel);
    auto *grid = new QGridLayout(settings);
    struct FieldRow
    {
        Field field;
        const char *name;
        QString caption;
    };
    // A row's field value is its index into m_fields, appliers and applyNames, so those arrays
    // must list the fields in Field order; a field whose value is not below the number of apply
    // buttons gets no button.
    const FieldRow rows[] = {
        {Field::BoxCount, "txtBoxCount", QStringLiteral("抽取框数量:")},
        {Field::FontSize, "txtFontSize", QStringLiteral("字号:")},
        {Field::Characters, "txtCharacters", QStringLiteral("抽取字数:")},
        {Field::PerRow, "txtPerRow", QStringLiteral("每行放多少个抽取框:")},
        {Field::DrawCount, "txtDrawCount", QStringLiteral("抽取个数:")},
    };
    using Applier = Error (MultiBoxDraw::*)();
    const Applier appliers[] = {&MultiBoxDraw::applyBoxCount, &MultiBoxDraw::applyFontSize,
                                &MultiBoxDraw::applyCharacters, &MultiBoxDraw::applyPerRow};
    const char *applyNames[] = {"cmdBoxCount", "cmdFontSize", "cmdCharacters", "cmdPerRow"};
    // One validator, owned by the window, serves all five fields; it lets only digits through and
    // accepts empty text, so an emptied field is handed to the draw like any other text.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    int row = 0;
    for (const FieldRow &spec : rows) {
        const auto index = std::size_t(spec.field);
        auto *field = new QLineEdit(m_draw.fieldText(spec.field), settings);
        field->setObjectName(QString::fromLatin1(spec.name));
        field->setAccessibleName(spec.caption);
        field->setValidator(digits);
        auto *label = new QLabel(spec.caption, settings);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        // Every keystroke is handed to the draw at once; a button's applier then asks the draw to
        // act on the text held for its field.
        connect(field, &QLineEdit::textChanged, this,
                [this, which = spec.field](const QString &text) { m_draw.setFieldText(which, text); });
        m_fields[index] = field;
        if (index < m_applyButtons.size()) {
            auto *button = new QPushButton(QStringLiteral("确定"), settings);
            button->setObjectName(QString::fromLatin1(applyNames[index]));
            button->setAccessibleName(QStringLiteral("确定"));
            button->setAccessibleDescription(spec.caption);
            // The member pointer is captured by value, so each button calls its own applier
            // through apply, which warns on a refusal.
            connect(button, &QPushButton::clicked, this, [this, applier = appliers[index]] { apply(applier); });
            grid->addWidget(button, row, 2);
            m_applyButtons[index] = button;
        }
        ++row;
    }
    auto *note = new QLabel(QStringLiteral("注意:修改字号或抽取字数时会清空已抽取的数据。"), settings);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    setTextColour(note, Qt::red);
    grid->addWidget(note, row, 0, 1, 3);
    column->addWidget(settings);

    // Options and the title line.
    m_autoShield = new QCheckBox(QStringLiteral("自动屏蔽已抽取的姓名"), panel);
    m_autoShield->setObjectName(QStringLiteral("chkAutoShield"));
    m_autoShield->setAccessibleName(m_autoShield->text());
    // The check boxes and the positions field write straight into the draw; refreshFromDraw sets
    // them back from it.
    connect(m_autoShield, &QCheckBox::toggled, this, [this](bool on) { m_draw.setAutoShield(on); });
    m_protect = new QCheckBox(QStringLiteral("隐私保护(要屏蔽的字符位置,用\".\"间隔):"), panel);
    m_protect->setObjectName(QStringLiteral("chkProtect"));
    m_protect->setAccessibleName(m_protect->text());
    connect(m_protect, &QCheckBox::toggled, this, [this](bool on) { m_draw.setMasking(on); });
    m_positions = new QLineEdit(panel);
    m_positions->setObjectName(QStringLiteral("txtPositions"));
    m_positions->setAccessibleName(QStringLiteral("要屏蔽的字符位置"));
    connect(m_positions, &QLineEdit::textChanged, this, [this](const QString &text) { m_draw.setPositions(text); });
    column->addWidget(m_autoShield);
    column->addWidget(m_protect);
    column->addWidget(m_positions);

    auto *titleRow = new QHBoxLayout;
    auto *titleLabel = new QLabel(QStringLiteral("标题:"), panel);
    m_titleText = new QLineEdit(panel);
    m_titleText->setObjectName(QStringLiteral("txtTitle"));
    m_titleText->setAccessibleName(QStringLiteral("标题:"));
    titleLabel->setBuddy(m_titleText);
    // The title label follows the text and is centred again, since its width changes with it; the
    // label is made after buildPanel returns, and this runs only on later edits.
    connect(m_titleText, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_title->setText(text);
        centreTitle();
    });
    auto *colourButton = new QPushButton(QStringLiteral("选择颜色"), panel);
    colourButton->setObjectName(QStringLiteral("cmdTitleColour"));
    colourButton->setAccessibleName(QStringLiteral("选择颜色"));
    colourButton->setAccessibleDescription(QStringLiteral("标题"));
    connect(colourButton, &QPushButton::clicked, this, &MultiWindow::chooseTitleColour);
    m_swatch = new QLabel(panel);
    m_swatch->setObjectName(QStringLiteral("lblTitleColour"));
    m_swatch->setAccessibleName(QStringLiteral("标题颜色"));
    m_swatch->setFixedSize(20, 20);
    m_swatch->setFrameShape(QFrame::Box);
    m_swatch->setAutoFillBackground(true);
    // The swatch starts in the current title colour; chooseTitleColour repaints it the same way.
    QPalette swatchPalette = m_swatch->palette();
    swatchPalette.setColor(QPalette::Window, toQColor(m_titleColour));
    m_swatch->setPalette(swatchPalette);
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(m_titleText, 1);
    titleRow->addWidget(colourButton);
    titleRow->addWidget(m_swatch);
    column->addLayout(titleRow);

    // Start, stop, import.
    auto *buttons = new QHBoxLayout;
    auto addButton = [&](const QString &name, const QString &caption) {
        auto *button = new QPushButton(caption, panel);
        button->setObjectName(name);
        button->setAccessibleName(caption);
        buttons->addWidget(button);
        return button;
    };
    m_start = addButton(QStringLiteral("cmdStart"), QStringLiteral("开始抽取"));
    m_stop = addButton(QStringLiteral("cmdStop"), QStringLiteral("停止抽取"));
    QPushButton *import = addButton(QStringLiteral("cmdImport"), QStringLiteral("导入姓名"));
    // Stop starts disabled; rollingChanged keeps start and stop opposite from then on.
    m_stop->setEnabled(false);
    connect(m_start, &QPushButton::clicked, this, &MultiWindow::startDraw);
    connect(m_stop, &QPushButton::clicked, this, &MultiWindow::stopDraw);
    // Importing names and the verifiable draw are left to the receivers of these signals.
    connect(import, &QPushButton::clicked, this, &MultiWindow::nameImportRequested);
    column->addLayout(buttons);
    auto *verifiable = new QPushButton(QStringLiteral("可验证抽取"), panel);
    verifiable->setObjectName(QStringLiteral("cmdVerifiableDraw"));
    verifiable->setAccessibleName(verifiable->text());
    connect(verifiable, &QPushButton::clicked, this, &MultiWindow::verifiableDrawRequested);
    column->addWidget(verifiable);

    // "候选名单": the two lists in one place, an option for each.
    auto *lists = new QGroupBox(QStringLiteral("候选名单"), panel);
    auto *listsLayout = new QVBoxLayout(lists);
    auto *tabs = new QHBoxLayout;
    // Captions start with a count of zero; refreshCounts rewrites them from the pool on every
    // tick.
    m_optCandidates = new QRadioButton(MultiBoxDraw::candidateCaption(0), lists);
    m_optCandidates->setObjectName(QStringLiteral("optCandidates"));
    m_optCandidates->setAccessibleName(QStringLiteral("候选"));
    m_optShields = new QRadioButton(MultiBoxDraw::shieldCaption(0), lists);
    m_optShields->setObjectName(QStringLiteral("optShields"));
    m_optShields->setAccessibleName(QStringLiteral("屏蔽"));
    m_optCandidates->setChecked(true);
    tabs->addWidget(m_optCandidates);
    tabs->addWidget(m_optShields);
    tabs->addStretch();
    listsLayout->addLayout(tabs);

    auto makeList = [&](const QString &name, const QString &caption, EntryListModel &model) {
        auto *view = new UniformListView(lists);
        view->setObjectName(name);
        view->setAccessibleName(caption);
        view->setUniformItemSizes(true);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setModel(&model);
        return view;
    };
    m_houxuan = makeList(QStringLiteral("houxuan"), QStringLiteral("候选名单"), m_draw.pool().candidates());
    m_pingbi = makeList(QStringLiteral("pingbi"), QStringLiteral("屏蔽名单"), m_draw.pool().shields());
    const QString candidateTip = QStringLiteral("双击想要屏蔽的姓名可将其屏蔽");
    const QString shieldTip = QStringLiteral("双击想要取消屏蔽的姓名可将其取消屏蔽");
    m_houxuan->setToolTip(candidateTip);
    m_pingbi->setToolTip(shieldTip);
    // Only one list shows at a time; the candidates option picks the page and the tip text below
    // it.
    auto *stack = new QStackedLayout;
    stack->addWidget(m_houxuan);
    stack->addWidget(m_pingbi);
    listsLayout->addLayout(stack, 1);
    auto *tip = new QLabel(candidateTip, lists);
    tip->setObjectName(QStringLiteral("lblListTip"));
    listsLayout->addWidget(tip);
    connect(m_optCandidates, &QRadioButton::toggled, this,
            [this, stack, tip, candidateTip, shieldTip](bool candidates) {
                stack->setCurrentWidget(candidates ? m_houxuan : m_pingbi);
                tip->setText(candidates ? candidateTip : shieldTip);
            });
    // A double-click hands the clicked row to the pool, which shields or unshields that name.
    connect(m_houxuan, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { m_draw.pool().shieldAt(index.row()); });
    connect(m_pingbi, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { m_draw.pool().unshieldAt(index.row()); });
    m_shieldMenu = new QMenu(this);
    m_shieldMenu->setObjectName(QStringLiteral("mnuShieldList"));
    // The pressing of the button has already moved the names back; the entry only closes the menu.
    m_shieldMenu->addAction(QStringLiteral("清除屏蔽名单"))->setObjectName(QStringLiteral("actClearShield"));
    // A right-click on the shield list is where the names are restored, in shieldMenuRequested;
    // the menu's entry has no action connected.
    m_pingbi->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pingbi, &QWidget::customContextMenuRequested, this, &MultiWindow::shieldMenuRequested);
    column->addWidget(lists, 1);

    // The source-file field: never shown, saved with the project and quoted by the history line.
    m_mfile = new QLineEdit(panel);
    m_mfile->setObjectName(QStringLiteral("mfile"));
    m_mfile->setAccessibleName(QStringLiteral("候选名单文件:"));
    // Read-only and hidden, it only mirrors the draw's source, which refreshFromDraw writes into
    // it.
    m_mfile->setReadOnly(true);
    m_mfile->hide();

    return panel;
}

void MultiWindow::showme()
{
    // Checking the own option before showing makes it the marked kind even if another was left
    // marked.
    m_optMultiText->setChecked(true);
    show();
    raise();
    activateWindow();
}

void MultiWindow::setTitleSource(const QWidget *window)
{
    // The window then copies that window's caption on every count tick; the immediate refresh
    // avoids waiting up to 100 ms for the first copy.
    m_titleSource = window;
    refreshCounts();
}

void MultiWindow::receiveNames(const QStringList &names, const QString &source)
{
    m_draw.importNames(names, source);
}

// The boxes show what the draw holds; a box already holding it is left alone, so that typing
// keeps its cursor.
void MultiWindow::refreshFromDraw()
{
    // Skipping equal text also keeps setText from sending the same text back to the draw through
    // textChanged.
    const auto show = [](QLineEdit *box, const QString &text) {
        if (box->text() != text)
            box->setText(text);
    };
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        show(m_fields[i], m_draw.fieldText(Field(i)));
    // setChecked emits toggled only on a change, so an unchanged mark writes nothing back.
    m_autoShield->setChecked(m_draw.autoShield());
    m_protect->setChecked(m_draw.masking());
    show(m_positions, m_draw.positions());
    show(m_mfile, m_draw.source());
}

void MultiWindow::warnIfRefused(Error error)
{
    // Error::None means the draw accepted; any other value shows the draw's own warning text in a
    // box titled with the title text.
    if (error != Error::None)
        m_context.messages.warning(MultiBoxDraw::warningText(error));
}

void MultiWindow::apply(Error (MultiBoxDraw::*applier)())
{
    // Calls the chosen member of the draw through its pointer and passes on what it returns.
    warnIfRefused((m_draw.*applier)());
}

void MultiWindow::startDraw()
{
    warnIfRefused(m_draw.start());
}

void MultiWindow::stopDraw()
{
    m_draw.stop();
}

void MultiWindow::rollingChanged(bool rolling)
{
    // While rolling, nothing that changes the boxes can be pressed: start, every apply button and
    // the draw-count field are off, and only stop is on.
    m_start->setEnabled(!rolling);
    for (QPushButton *button : m_applyButtons)
        button->setEnabled(!rolling);
    m_fields[std::size_t(Field::DrawCount)]->setEnabled(!rolling);
    m_stop->setEnabled(rolling);

    // With music off no tune starts, but the stops still happen, so a tune left playing does not
    // go on.
    const bool music = m_context.appearance.musicOn();
    if (rolling) {
        m_finishTune.stop();
        if (music)
            m_rollingTune.play();
    } else {
        m_rollingTune.stop();
        if (music) {
            // Rewinding before play starts the finish tune from its beginning each time.
            m_finishTune.rewind();
            m_finishTune.play();
        }
    }
}

QSize MultiWindow::measureBox() const
{
    // Every label gets this one size, taken from the first box's font size and text length, so the
    // draw must hold at least one box here.
    const DrawBox &first = m_draw.boxes().constFirst();
    const QFontMetrics metrics(QFont(kBoxFont, first.fontSize));
    // Two blanks make one character in 宋体, whose blank is half a full-width character; other
    // fonts have narrower blanks, so the blanks are counted in half characters to keep the box
    // wide enough for the names it is meant for.
    const int fullWidth = metrics.horizontalAdvance(QChar(u'\u4E2D'));
    const int frame = 2;
    // With a full-width advance of 20 pixels and a 5-character text: (100 + 1) / 2 + 2 = 52 wide;
    // the + 1 rounds odd products up, and the frame adds one pixel a side.
    return QSize((fullWidth * int(first.text.size()) + 1) / 2 + frame, metrics.height() + frame);
}

void MultiWindow::syncBoxes()
{
    const QList<DrawBox> &boxes = m_draw.boxes();
    // Surplus labels are deleted from the end and missing ones appended, so the labels that stay
    // keep their object names box0, box1 and so on; accessible names count from 1.
    while (m_boxLabels.size() > boxes.size())
        delete m_boxLabels.takeLast();
    while (m_boxLabels.size() < boxes.size()) {
        auto *label = new QLabel(m_boxArea);
        const int number = int(m_boxLabels.size());
        label->setObjectName(QStringLiteral("box%1").arg(number));
        label->setAccessibleName(QStringLiteral("抽取框%1").arg(number + 1));
        label->setFrameShape(QFrame::Box);
        label->setLineWidth(1);
        label->setAlignment(Qt::AlignCenter);
        label->show();
        m_boxLabels.append(label);
    }
    // The size is measured again only when the applied font size or character count changed;
    // otherwise the last size stays.
    if (m_draw.appliedFontSize() != m_measuredFont || m_draw.appliedCharacters() != m_measuredCharacters) {
        m_boxSize = measureBox();
        m_measuredFont = m_draw.appliedFontSize();
        m_measuredCharacters = m_draw.appliedCharacters();
    }
    // Each label's font comes from its own box, but every label gets the shared size.
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        QLabel *label = m_boxLabels.at(i);
        label->setFont(QFont(kBoxFont, boxes.at(i).fontSize));
        label->setFixedSize(m_boxSize);
        label->setText(boxes.at(i).text);
    }
    // New labels start without a box colour, so colours are set after every sync.
    showBoxColours();
}

void MultiWindow::layoutBoxes()
{
    // The layout works in twips: a 52 by 26 pixel box is passed as 780 by 390, and each corner is
    // divided back by 15.
    const QSize twips = m_boxSize * kTwipsPerPixel;
    const QList<QPoint> corners = MultiBoxDraw::layout(int(m_boxLabels.size()), m_draw.layoutPerRow(), twips);
    for (qsizetype i = 0; i < corners.size(); ++i)
        m_boxLabels.at(i)->move(corners.at(i) / kTwipsPerPixel);
}

void MultiWindow::showBoxTexts()
{
    const QList<DrawBox> &boxes = m_draw.boxes();
    // Bounded by both counts, so texts for boxes that have no label yet are skipped until
    // syncBoxes adds one.
    for (qsizetype i = 0; i < boxes.size() && i < m_boxLabels.size(); ++i)
        m_boxLabels.at(i)->setText(boxes.at(i).text);
}

void MultiWindow::showBoxColours()
{
    const QList<DrawBox> &boxes = m_draw.boxes();
    // Plain boxes use the window's own text colour; rolling and stopped boxes use the appearance's
    // colours, converted from their packed form.
    const QColor plain = palette().color(QPalette::WindowText);
    for (qsizetype i = 0; i < boxes.size() && i < m_boxLabels.size(); ++i) {
        switch (boxes.at(i).colour) {
        case DrawBox::Colour::Plain:
            setTextColour(m_boxLabels.at(i), plain);
            break;
        case DrawBox::Colour::Rolling:
            setTextColour(m_boxLabels.at(i), toQColor(m_context.appearance.rollingColor()));
            break;
        case DrawBox::Colour::Stop:
            setTextColour(m_boxLabels.at(i), toQColor(m_context.appearance.flashColor()));
            break;
        }
    }
}

void MultiWindow::refreshCounts()
{
    // Both captions are rebuilt from the current counts on each tick, whatever changed the pool.
    m_optCandidates->setText(MultiBoxDraw::candidateCaption(m_draw.pool().candidates().count()));
    m_optShields->setText(MultiBoxDraw::shieldCaption(m_draw.pool().shields().count()));
    if (m_titleSource)
        setWindowTitle(m_titleSource->windowTitle());
}

void MultiWindow::shieldMenuRequested(const QPoint &pos)
{
    // The names are restored as soon as the menu is asked for, before it shows.
    m_draw.pool().restoreAll();
    // popup(), not exec(): the roll and the flash keep going while the menu is open.
    m_shieldMenu->popup(m_pingbi->viewport()->mapToGlobal(pos));
}

void MultiWindow::chooseTitleColour()
{
    // With no colour chosen, the stored colour, the swatch and the title stay as they were.
    const std::optional<quint32> chosen = m_context.platform.dialogs->chooseColor(this, m_titleColour);
    if (!chosen)
        return;
    m_titleColour = *chosen;
    QPalette swatchPalette = m_swatch->palette();
    swatchPalette.setColor(QPalette::Window, toQColor(m_titleColour));
    m_swatch->setPalette(swatchPalette);
    // After a choice the swatch and the title label show the same colour.
    setTextColour(m_title, toQColor(m_titleColour));
}

void MultiWindow::placeBoxArea()
{
    // The panel spans the full height at the fixed width, minimised or not.
    m_panel->setGeometry(0, 0, kPanelWidth, height());
    // While minimised the box area keeps its last geometry and the title is not moved.
    if (isMinimized())
        return;
    QRect area = m_boxArea->geometry();
    // The area follows the window only once it is wider than 233 pixels: at a width of 1000 it
    // becomes 1000 - 308 - 25 = 667 wide; below that the previous width stays, and the max keeps
    // it from going negative.
    if (width() * kTwipsPerPixel > kMinWidthTwips)
        area.setWidth(std::max(0, width() - area.left() - kRightGapTwips / kTwipsPerPixel));
    // Likewise for heights above 121 pixels: at 700 the area becomes 700 - 72 - 49 = 579 high.
    if (height() * kTwipsPerPixel > kMinHeightTwips)
        area.setHeight(std::max(0, height() - area.top() - kBottomGapTwips / kTwipsPerPixel));
    m_boxArea->setGeometry(area);
    centreTitle();
}

void MultiWindow::centreTitle()
{
    // The label is sized to its text first, so the width and height used for centring fit the
    // current text and font.
    m_title->adjustSize();
    const QRect area = m_boxArea->geometry();
    // Centred across the box area and, vertically, in the strip above it: a title 60 pixels high
    // over an area starting at 72 sits at 6, and a title taller than the strip sits at 0.
    m_title->move(area.left() + (area.width() - m_title->width()) / 2,
                  std::max(0, (area.top() - m_title->height()) / 2));
}

void MultiWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBoxArea();
}

void MultiWindow::closeEvent(QCloseEvent *event)
{
    // The rolling tune is stopped only while rolling; halt is called in any case.
    if (m_draw.isRolling())
        m_rollingTune.stop();
    m_draw.halt();
    // The window stays up until the program ends: closing the last window would end the program
    // before the usage ping has gone.
    event->ignore();
    // The close box thus leaves ending the program to the receiver of exitRequested.
    emit exitRequested();
}
