/*
 * Shows a BatchPanel's two functions, batch drawing and drawing a winning list by awards, in a
 * group box. The controls are built only on the first ensureContent(). The constructor connects
 * the panel's and its two runs' signals at once. Each handler does nothing while m_content is
 * null, and ensureContent() then copies the panel's current state into the new controls. Operator
 * input flows the other way, straight into panel setters, so the panel holds the texts, options
 * and results. Copying, saving and printing take the panel's export or shown text and report
 * through the context's message means.
 */
#include "BatchFrame.h"

#include "AppContext.h"
#include "Clock.h"
#include "DataPaths.h"
#include "DeferredIcon.h"
#include "MessageMeans.h"
#include "NumberRange.h"
#include "Platform.h"
#include "ResultExport.h"

#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The count box takes only digits and backspace as typed characters, like the range fields;
// keys that type nothing (arrows, Delete) and Tab, which moves the focus on, keep working.
class DigitKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true swallows a key press whose text keyAllowed rejects; every other event
        // goes on to the default handling.
        if (event->type() == QEvent::KeyPress && !NumberRange::keyAllowed(static_cast<QKeyEvent *>(event)->text()))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// The buddy lets the label's mnemonic move the focus to the field. The field also gets the label
// text as its accessible name, which a caller may replace afterwards, as the award count does.
QLabel *addLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}

QLineEdit *makeLineEdit(const QString &name, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// A read-only box with a light green base and a scroll bar that is always shown. The 15.75 pt font
// is replaced by applyResultPoints once setResultPoints has given sizes.
QPlainTextEdit *makeResultBox(const QString &name, const QString &accessibleName, const QColor &textColor,
                              QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(0x80, 0xFF, 0x80));
    palette.setColor(QPalette::Text, textColor);
    box->setPalette(palette);
    QFont font = box->font();
    font.setPointSizeF(15.75);
    box->setFont(font);
    return box;
}

// Rows are read-only and only one can be selected, so deleteSelectedAward sees at most one row.
QTableWidget *makeAwardGrid(const QString &name, const QString &accessibleName, QWidget *parent)
{
    auto *grid = new QTableWidget(0, 2, parent);
    grid->setObjectName(name);
    grid->setAccessibleName(accessibleName);
    grid->setHorizontalHeaderLabels({QStringLiteral("奖项名"), QStringLiteral("数量")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void fillGrid(QTableWidget *grid, const QList<Award> &rows)
{
    // Setting the row count first drops or adds rows to match. Every cell is then given a new
    // item, which the table owns.
    grid->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        grid->setItem(row, 0, new QTableWidgetItem(rows.at(row).name));
        grid->setItem(row, 1, new QTableWidgetItem(rows.at(row).count));
    }
}

// Result texts keep CR LF; the boxes show lines. Only what was appended is inserted, so a long
// batch does not re-layout the whole text at every result.
void showText(QPlainTextEdit *box, QString &shown, const QString &text)
{
    // Example: shown is "A\r\n" and the text becomes "A\r\nB\r\n", so only "B\n" is inserted. If
    // nothing was shown yet, or the new text no longer starts with the old one (cleared or
    // replaced), the whole box is set again, so an empty text empties the box.
    if (!shown.isEmpty() && text.startsWith(shown)) {
        QTextCursor cursor = box->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text.mid(shown.size()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else {
        box->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    // shown keeps the raw CR LF text, so the next startsWith compares like with like.
    shown = text;
    // Moving the cursor to the end keeps the newest result in view.
    box->moveCursor(QTextCursor::End);
    box->ensureCursorVisible();
}

} // namespace

BatchFrame::BatchFrame(AppContext &context, BatchPanel &panel, QWidget *parent)
    : QGroupBox(QStringLiteral("批量抽取"), parent)
    , m_context(context)
    , m_panel(panel)
{
    setObjectName(QStringLiteral("Frame1"));
    // The runs are reached through the panel; their signals are connected here, once, before any
    // control exists.
    BatchRun &batch = panel.batchRun();
    WinningListRun &winning = panel.winningListRun();

    // The controls show what the panel holds; before they are built there is nothing to show.
    connect(&batch, &BatchRun::textChanged, this, [this] {
        // Until buildControls has run, the text lives only in the panel; ensureContent shows it
        // later.
        if (m_content)
            showText(m_batchResult, m_shownBatchText, m_panel.batchText());
    });
    connect(&batch, &BatchRun::progressChanged, this, [this](int percent) {
        if (m_content)
            m_progress->setValue(percent);
    });
    connect(&batch, &BatchRun::drawnChanged, this, [this](int drawn) {
        if (m_content)
            m_drawnCounter->setText(QString::number(drawn));
    });
    connect(&winning, &WinningListRun::textChanged, this, [this] {
        if (m_content)
            showText(m_winningResult, m_shownWinningText, m_panel.winningText());
    });
    connect(&winning, &WinningListRun::progressChanged, this, [this](double progress) {
        // The winning list reports a double. It is cut to an int and bounded to 0..100; for
        // example, 104.7 becomes 100 and -3 becomes 0.
        if (m_content)
            m_progress->setValue(qBound(0, int(progress), 100));
    });
    // refreshRemainingTable checks m_content itself, so it can be connected directly.
    connect(&winning, &WinningListRun::remainingChanged, this, &BatchFrame::refreshRemainingTable);
    connect(&winning, &WinningListRun::finished, this,
            [this](const QString &message) { m_context.messages.information(message); });

    connect(&panel, &BatchPanel::controlsChanged, this, &BatchFrame::updateControls);
    connect(&panel, &BatchPanel::awardsChanged, this, &BatchFrame::refreshAwardTable);
    connect(&panel, &BatchPanel::functionChanged, this, [this](Function function) {
        if (!m_content)
            return;
        (function == Function::Batch ? m_batchFunction : m_winningFunction)->setChecked(true);
        showFunction(function);
    });
    connect(&panel, &BatchPanel::intervalOptionChanged, this, [this](int option) {
        // The option number is the button id, 0 to 4, given in buildControls.
        if (m_content)
            m_intervals->button(option)->setChecked(true);
    });
    // A box the operator types in already holds the text; only a change from elsewhere is shown.
    const std::pair<void (BatchPanel::*)(const QString &), QLineEdit * BatchFrame::*> boxes[] = {
        {&BatchPanel::countTextChanged, &BatchFrame::m_count},
        {&BatchPanel::rollingTimeTextChanged, &BatchFrame::m_rollingTime},
        {&BatchPanel::perLineTextChanged, &BatchFrame::m_perLine},
    };
    for (const auto &[changed, box] : boxes) {
        // The init-capture copies the member pointer, so each lambda keeps the box it belongs to.
        connect(&panel, changed, this, [this, box = box](const QString &text) {
            // Comparing first skips setText when the text is the operator's own typing coming back
            // through the panel; setText would move the cursor to the end and emit textChanged
            // again.
            if (m_content && (this->*box)->text() != text)
                (this->*box)->setText(text);
        });
    }
}

BatchFrame::~BatchFrame() = default;

void BatchFrame::ensureContent()
{
    // Only the first call builds; later calls return at once.
    if (m_content)
        return;
    buildControls();
    // What the panel held before the controls existed.
    (m_panel.function() == Function::Batch ? m_batchFunction : m_winningFunction)->setChecked(true);
    m_intervals->button(m_panel.intervalOption())->setChecked(true);
    showFunction(m_panel.function());
    // This applies the font sizes if setResultPoints was called before the controls existed.
    applyResultPoints();
    showText(m_batchResult, m_shownBatchText, m_panel.batchText());
    showText(m_winningResult, m_shownWinningText, m_panel.winningText());
    m_drawnCounter->setText(QString::number(m_panel.drawnCounter()));
    refreshAwardTable();
    refreshRemainingTable();
    updateControls();
}

void BatchFrame::setResultPoints(double batchPoints, double winningPoints)
{
    // The sizes are kept, so a call made before ensureContent still takes effect when the boxes
    // are built.
    m_resultPoints = {batchPoints, winningPoints};
    applyResultPoints();
}

void BatchFrame::applyResultPoints()
{
    // Nothing is done until the boxes exist and setResultPoints has given sizes.
    if (!m_content || !m_resultPoints)
        return;
    const std::pair<QPlainTextEdit *, double> boxes[] = {
        {m_batchResult, m_resultPoints->first},
        {m_winningResult, m_resultPoints->second},
    };
    for (const auto &[box, points] : boxes) {
        QFont font = box->font();
        font.setPointSizeF(points);
        box->setFont(font);
    }
}

void BatchFrame::buildControls()
{
    // The outer layout holds the content widget and, below it, the mode choice box.
    auto *outer = new QVBoxLayout(this);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("Frame1Content"));
    outer->addWidget(m_content);
    auto *grid = new QGridLayout(m_content);
    grid->setContentsMargins(0, 0, 0, 0);

    // Row 0: the function switch and the export buttons.
    auto *switchRow = new QHBoxLayout;
    switchRow->addWidget(new QLabel(QStringLiteral("功能"), m_content));
    m_batchFunction = new QRadioButton(QStringLiteral("批量抽取"), m_content);
    m_batchFunction->setObjectName(QStringLiteral("Option12"));
    m_winningFunction = new QRadioButton(QStringLiteral("抽取中奖名单"), m_content);
    m_winningFunction->setObjectName(QStringLiteral("Option13"));
    // The group makes the two function options exclusive; it is parented to the frame, not to the
    // content.
    auto *functions = new QButtonGroup(this);
    functions->addButton(m_batchFunction);
    functions->addButton(m_winningFunction);
    switchRow->addWidget(m_batchFunction);
    switchRow->addWidget(m_winningFunction);
    switchRow->addStretch(1);
    // The buttons show only icons, but each keeps its tip as its text and accessible name. The
    // icon comes from DeferredIcon::fromTheme, given both a theme name and a style pixmap.
    auto makeToolButton = [this](const QString &name, const QString &tip, QStyle::StandardPixmap pixmap,
                                 const QString &themeIcon) {
        auto *button = new QToolButton(m_content);
        button->setObjectName(name);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setText(tip);
        button->setIcon(DeferredIcon::fromTheme(themeIcon, pixmap, style()));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return button;
    };
    m_copyResults = makeToolButton(QStringLiteral("Clean"), QStringLiteral("复制结果到剪贴板"),
                                   QStyle::SP_FileDialogDetailedView, QStringLiteral("edit-copy"));
    m_saveResults = makeToolButton(QStringLiteral("Save"), QStringLiteral("保存抽取结果"), QStyle::SP_DialogSaveButton,
                                   QStringLiteral("document-save"));
    m_printResults = makeToolButton(QStringLiteral("print"), QStringLiteral("打印抽取结果"), QStyle::SP_FileIcon,
                                    QStringLiteral("document-print"));
    switchRow->addWidget(m_saveResults);
    switchRow->addWidget(m_copyResults);
    switchRow->addWidget(m_printResults);
    // The grid is six columns wide; row 3 divides it as table in columns 0–1, award inputs in 2
    // and the winning result in 3–5.
    grid->addLayout(switchRow, 0, 0, 1, 6);

    // openSaveMenu pops this menu up at the cursor; each entry calls saveResult with its format.
    m_saveMenu = new QMenu(this);
    m_saveMenu->setObjectName(QStringLiteral("saveMenu"));
    QAction *stxt = m_saveMenu->addAction(QStringLiteral("保存为txt文件"));
    stxt->setObjectName(QStringLiteral("stxt"));
    QAction *sdoc = m_saveMenu->addAction(QStringLiteral("保存为doc文件"));
    sdoc->setObjectName(QStringLiteral("sdoc"));

    // Row 1: count (batch) or rolling time (winning list), per-line box, start buttons.
    m_count = makeLineEdit(QStringLiteral("cqgs"), m_panel.countText(), m_content);
    // The filter is parented to the field, so it is deleted with it.
    m_count->installEventFilter(new DigitKeyFilter(m_count));
    m_countLabel = addLabel(QStringLiteral("抽取个数："), m_count, m_content);
    m_rollingTime = makeLineEdit(QStringLiteral("Text8"), m_panel.rollingTimeText(), m_content);
    m_rollLabel = addLabel(QStringLiteral("姓名滚动时间:"), m_rollingTime, m_content);
    m_secondsLabel = new QLabel(QStringLiteral("秒"), m_content);
    m_perLine = makeLineEdit(QStringLiteral("Text13"), m_panel.perLineText(), m_content);
    QLabel *perLineLabel = addLabel(QStringLiteral("每行个数:"), m_perLine, m_content);
    m_startBatch = new QPushButton(QStringLiteral("开始抽取"), m_content);
    m_startBatch->setObjectName(QStringLiteral("Command3"));
    m_winningButton = new QPushButton(QStringLiteral("开始抽取中奖名单"), m_content);
    m_winningButton->setObjectName(QStringLiteral("Command15"));
    // Counts and seconds are a few digits: the fields stay that wide and the buttons keep the right.
    const int digitsWidth = m_count->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16;
    for (QLineEdit *digits : {m_count, m_rollingTime, m_perLine})
        digits->setMaximumWidth(digitsWidth);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(m_countLabel);
    row1->addWidget(m_count);
    row1->addWidget(m_rollLabel);
    row1->addWidget(m_rollingTime);
    row1->addWidget(m_secondsLabel);
    row1->addWidget(perLineLabel);
    row1->addWidget(m_perLine);
    row1->addStretch(1);
    row1->addWidget(m_startBatch);
    row1->addWidget(m_winningButton);
    grid->addLayout(row1, 1, 0, 1, 6);

    // Row 2: step time options (batch) or the award table with its inputs (winning list).
    m_intervalBox = new QWidget(m_content);
    auto *intervalRow = new QHBoxLayout(m_intervalBox);
    intervalRow->setContentsMargins(0, 0, 0, 0);
    m_intervalLabel = new QLabel(QStringLiteral("时间间隔："), m_intervalBox);
    intervalRow->addWidget(m_intervalLabel);
    m_intervals = new QButtonGroup(this);
    const QStringList captions{QStringLiteral("瞬间"), QStringLiteral("1秒"), QStringLiteral("3秒"),
                               QStringLiteral("4秒"), QStringLiteral("5秒")};
    // The ids 0 to 4 follow the caption order and are the interval option stored in the panel; the
    // object names run from Option5 to Option9.
    for (int i = 0; i < captions.size(); ++i) {
        auto *option = new QRadioButton(captions.at(i), m_intervalBox);
        option->setObjectName(QStringLiteral("Option%1").arg(5 + i));
        m_intervals->addButton(option, i);
        intervalRow->addWidget(option);
    }
    intervalRow->addStretch(1);
    grid->addWidget(m_intervalBox, 2, 0, 1, 6);

    m_awardGrid = makeAwardGrid(QStringLiteral("G1"), QStringLiteral("奖项"), m_content);
    m_awardGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_awardMenu = new QMenu(this);
    m_awardMenu->setObjectName(QStringLiteral("awardMenu"));
    QAction *deleteAward = m_awardMenu->addAction(QStringLiteral("删除选择的奖项"));
    deleteAward->setObjectName(QStringLiteral("deleteAward"));
    QAction *clearAward = m_awardMenu->addAction(QStringLiteral("清空奖项"));
    clearAward->setObjectName(QStringLiteral("clearAwards"));
    // This grid is a hidden child of the frame and is placed in no layout; refreshRemainingTable
    // keeps it filled.
    m_remainingGrid = makeAwardGrid(QStringLiteral("G2"), QStringLiteral("剩余奖项"), this);
    m_remainingGrid->setVisible(false);

    // The award inputs: a narrow labelled column between the table and the result, so that the
    // result box keeps the room for its longest line ("开始:" and the date and time).
    m_awardInputs = new QWidget(m_content);
    m_awardInputs->setObjectName(QStringLiteral("awardInputs"));
    auto *inputs = new QVBoxLayout(m_awardInputs);
    inputs->setContentsMargins(0, 0, 0, 0);
    m_awardName = makeLineEdit(QStringLiteral("Text11"), QString(), m_awardInputs);
    m_awardName->setToolTip(QStringLiteral("奖项名"));
    m_awardNameLabel = addLabel(QStringLiteral("奖项名:"), m_awardName, m_awardInputs);
    m_awardCount = makeLineEdit(QStringLiteral("Text12"), QString(), m_awardInputs);
    m_awardCount->setToolTip(QStringLiteral("此奖项需要抽取的人数"));
    m_awardCountLabel = addLabel(QStringLiteral("人数:"), m_awardCount, m_awardInputs);
    m_awardCount->setAccessibleName(QStringLiteral("此奖项需要抽取的人数"));
    m_addAward = new QPushButton(QStringLiteral("添加奖项"), m_awardInputs);
    m_addAward->setObjectName(QStringLiteral("Command4"));
    inputs->addWidget(m_awardNameLabel);
    inputs->addWidget(m_awardName);
    inputs->addWidget(m_awardCountLabel);
    inputs->addWidget(m_awardCount);
    inputs->addWidget(m_addAward);
    inputs->addStretch(1);
    // As wide as the button and six characters of a name, never wider.
    const int inputWidth = qMax(m_addAward->sizeHint().width(),
                                m_awardName->fontMetrics().horizontalAdvance(QStringLiteral("一等奖品名称")));
    m_awardInputs->setFixedWidth(inputWidth);
    // The table: its two columns, never the result's room.
    m_awardGrid->setMaximumWidth(m_awardGrid->fontMetrics().horizontalAdvance(QStringLiteral("奖项名奖项名数量数"))
                                 + 24);

    // Row 3: the result texts.
    m_batchResult = makeResultBox(QStringLiteral("Text2"), QStringLiteral("批量抽取结果"), Qt::black, m_content);
    m_winningResult = makeResultBox(QStringLiteral("Text9"), QStringLiteral("中奖名单"), Qt::blue, m_content);
    // The batch result shares row 3 with the table, the inputs and the winning result;
    // showFunction keeps only one of the two sets visible.
    grid->addWidget(m_batchResult, 3, 0, 1, 6);
    grid->addWidget(m_awardGrid, 3, 0, 1, 2);
    grid->addWidget(m_awardInputs, 3, 2, 1, 1);
    grid->addWidget(m_winningResult, 3, 3, 1, 3);
    // Row 3 stretches, so the result area takes the spare height.
    grid->setRowStretch(3, 1);
    // The result columns take what the table and the inputs leave.
    for (int column = 3; column < 6; ++column)
        grid->setColumnStretch(column, 1);

    m_progress = new QProgressBar(m_content);
    m_progress->setObjectName(QStringLiteral("Bar1"));
    m_progress->setAccessibleName(QStringLiteral("进度"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    grid->addWidget(m_progress, 4, 0, 1, 6);

    // The drawn counter is a hidden child of the frame, in no layout; it only holds the panel's
    // count as text.
    m_drawnCounter = makeLineEdit(QStringLiteral("Text3"), QStringLiteral("0"), this);
    m_drawnCounter->setAccessibleName(QStringLiteral("已抽取个数"));
    m_drawnCounter->setVisible(false);

    // The mode choice sits outside the content so that it stays usable while the rest is disabled.
    m_modeChoice = new QGroupBox(QStringLiteral("抽取方式选择"), this);
    m_modeChoice->setObjectName(QStringLiteral("Frame5"));
    auto *modes = new QHBoxLayout(m_modeChoice);
    m_automatic = new QPushButton(QStringLiteral("自动抽取"), m_modeChoice);
    m_automatic->setObjectName(QStringLiteral("Command7"));
    m_manual = new QPushButton(QStringLiteral("手动抽取"), m_modeChoice);
    m_manual->setObjectName(QStringLiteral("Command6"));
    m_cancelMode = new QPushButton(QStringLiteral("取消"), m_modeChoice);
    m_cancelMode->setObjectName(QStringLiteral("Command5"));
    modes->addWidget(m_automatic);
    modes->addWidget(m_manual);
    modes->addWidget(m_cancelMode);
    outer->addWidget(m_modeChoice);

    // The function switches when the other option gets checked, by a click, an arrow key or an
    // assistive toggle alike.
    connect(functions, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *option, bool checked) {
        // buttonToggled also fires for the option being unchecked. Only a checked option whose
        // function differs from the panel's calls setFunction.
        const Function function = option == m_batchFunction ? Function::Batch : Function::WinningList;
        if (checked && function != m_panel.function())
            m_panel.setFunction(function);
    });
    // Any way an option gets checked (a click, an arrow key, an assistive toggle) sets the step.
    connect(m_intervals, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // idToggled also fires for the option being unchecked; only the newly checked id is
        // stored.
        if (checked)
            m_panel.setIntervalOption(id);
    });
    connect(m_startBatch, &QPushButton::clicked, this, &BatchFrame::startBatch);
    connect(m_addAward, &QPushButton::clicked, this, &BatchFrame::addAward);
    connect(m_awardGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_awardMenu->popup(m_awardGrid->viewport()->mapToGlobal(pos)); });
    connect(deleteAward, &QAction::triggered, this, &BatchFrame::deleteSelectedAward);
    connect(clearAward, &QAction::triggered, &m_panel, &BatchPanel::clearAwards);
    connect(m_winningButton, &QPushButton::clicked, this,
            [this] { warnIf(WinningListRun::warningText(m_panel.winningListButton())); });
    connect(m_automatic, &QPushButton::clicked, this,
            [this] { warnIf(WinningListRun::warningText(m_panel.chooseAutomatic())); });
    connect(m_manual, &QPushButton::clicked, &m_panel, &BatchPanel::chooseManual);
    connect(m_cancelMode, &QPushButton::clicked, &m_panel, &BatchPanel::cancelChoice);
    // textChanged also fires on setText from the panel's signals; the comparison in the
    // constructor stops that echo.
    connect(m_count, &QLineEdit::textChanged, &m_panel, &BatchPanel::setCountText);
    connect(m_rollingTime, &QLineEdit::textChanged, &m_panel, &BatchPanel::setRollingTimeText);
    connect(m_perLine, &QLineEdit::textChanged, &m_panel, &BatchPanel::setPerLineText);
    connect(m_copyResults, &QToolButton::clicked, this, &BatchFrame::copyResult);
    connect(m_saveResults, &QToolButton::clicked, this, &BatchFrame::openSaveMenu);
    connect(stxt, &QAction::triggered, this, [this] { saveResult(false); });
    connect(sdoc, &QAction::triggered, this, [this] { saveResult(true); });
    connect(m_printResults, &QToolButton::clicked, this, &BatchFrame::printResult);
}

// Each listed widget is shown for exactly one function. The per-line box, the progress bar and the
// hidden grid and counter are not touched here.
void BatchFrame::showFunction(Function function)
{
    const bool batch = function == Function::Batch;
    for (QWidget *widget : {static_cast<QWidget *>(m_countLabel), static_cast<QWidget *>(m_count),
                            static_cast<QWidget *>(m_startBatch), m_intervalBox, static_cast<QWidget *>(m_batchResult)})
        widget->setVisible(batch);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_rollLabel), static_cast<QWidget *>(m_rollingTime),
          static_cast<QWidget *>(m_secondsLabel), static_cast<QWidget *>(m_winningButton),
          static_cast<QWidget *>(m_winningResult), static_cast<QWidget *>(m_awardGrid), m_awardInputs})
        widget->setVisible(!batch);
}

void BatchFrame::updateControls()
{
    if (!m_content)
        return;
    const WinningListRun::State state = m_panel.winningListRun().state();
    const bool batchRunning = m_panel.batchRun().isRunning();
    // One run at a time: a batch pressing Start and Confirm during a manual winning-list run
    // would be taken for the operator's winners.
    m_startBatch->setEnabled(m_panel.batchStartAllowed() && !batchRunning && state == WinningListRun::State::Idle);
    // The winning button stays enabled during a manual run so it can stop it, which its text then
    // says; it is disabled during a batch and during an automatic run.
    m_winningButton->setEnabled(!batchRunning && state != WinningListRun::State::Automatic);
    m_winningButton->setText(state == WinningListRun::State::Manual ? QStringLiteral("停止抽取中奖名单")
                                                                    : QStringLiteral("开始抽取中奖名单"));
    const bool choosing = state == WinningListRun::State::Choosing;
    // While a mode is being chosen, the content is disabled and the mode box is the only thing
    // left to use.
    m_content->setEnabled(!choosing);
    m_modeChoice->setVisible(choosing);
    m_modeChoice->setEnabled(choosing);
}

void BatchFrame::startBatch()
{
    warnIf(BatchRun::warningText(m_panel.startBatch()));
}

void BatchFrame::addAward()
{
    const AwardTable::AddError error = m_panel.addAward(m_awardName->text(), m_awardCount->text());
    // On an error the fields keep their text, so the operator can correct it; they are emptied
    // only after a successful add.
    if (error != AwardTable::AddError::None) {
        warnIf(AwardTable::warningText(error));
        return;
    }
    m_awardName->clear();
    m_awardCount->clear();
}

void BatchFrame::deleteSelectedAward()
{
    // The single selection mode gives at most one row; with nothing selected, nothing is removed.
    const QModelIndexList selected = m_awardGrid->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        m_panel.removeAward(selected.first().row());
}

void BatchFrame::refreshAwardTable()
{
    if (m_content)
        fillGrid(m_awardGrid, m_panel.awardTable().rows());
}

void BatchFrame::refreshRemainingTable()
{
    if (m_content)
        fillGrid(m_remainingGrid, m_panel.remainingAwardRows());
}

void BatchFrame::copyResult()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The export text is stamped with the clock's current time when the copy is made.
    clipboard->setText(m_panel.exportText(m_context.clock.now()));
    m_context.messages.information(QStringLiteral("内容已复制到剪贴板"));
}

void BatchFrame::openSaveMenu()
{
    // With both result texts empty, there is nothing to save and the menu does not open.
    if (m_panel.batchText().isEmpty() && m_panel.winningText().isEmpty())
        return;
    m_saveMenu->popup(QCursor::pos());
}

void BatchFrame::saveResult(bool asDoc)
{
    const ResultExport::Ending ending = asDoc ? ResultExport::Ending::Doc : ResultExport::Ending::Txt;
    // Results start where the program keeps its records, not wherever the last dialog was left.
    const QString chosen =
        m_context.platform.dialogs->saveFile(window(), QStringLiteral("请选择要保存的文件的位置"),
                                             m_context.paths.historyFolder(), ResultExport::fileFilter(ending));
    // An empty path means the dialog was cancelled; nothing is saved or reported.
    if (chosen.isEmpty())
        return;
    const QString path = ResultExport::fileNameFor(chosen, ending);
    // The dialog asked about the name it was given; a file under the completed name was never
    // named to the operator.
    if (path != chosen && QFileInfo::exists(path)
        && !m_context.messages.question(QStringLiteral("文件 ") + QDir::toNativeSeparators(path)
                                        + QStringLiteral(" 已存在,要替换它吗?")))
        return;
    QString error;
    // The text saved is built at save time, with the current clock time. On failure, the path and
    // the error text go into the warning.
    if (!ResultExport::save(path, m_panel.exportText(m_context.clock.now()), &error)) {
        m_context.messages.warning(ResultExport::saveFailedText(path, error));
        return;
    }
    m_context.messages.information(QStringLiteral("抽取结果已保存到:") + QDir::toNativeSeparators(path));
}

void BatchFrame::printResult()
{
    // A cancelled print dialog stays silent; only a failed job is reported.
    if (m_context.platform.dialogs->printText(window(), m_panel.shownText()) == Dialogs::PrintOutcome::Failed)
        m_context.messages.warning(QStringLiteral("打印结果时出现错误,请稍候重试"));
}

void BatchFrame::warnIf(const QString &text)
{
    // Every warningText result passes through here; an empty text means no warning.
    if (!text.isEmpty())
        m_context.messages.warning(text);
}
