#include "MainWindow.h"

#include "AppContext.h"
#include "BatchFrame.h"
#include "Clock.h"
#include "DataPaths.h"
#include "DrawAppearance.h"
#include "DrawCycle.h"
#include "DrawPool.h"
#include "EdgeAutoHide.h"
#include "HistoryLog.h"
#include "HistoryWindow.h"
#include "MessageMeans.h"
#include "NumberRange.h"
#include "Platform.h"
#include "ProtectWindow.h"
#include "TypedNumber.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {
// The display need not repaint faster than a screen refreshes; picks go on at the roll rate.
constexpr int displayRefreshMilliseconds = 16;
constexpr int flashMilliseconds = 500;
constexpr int clockMilliseconds = 1000;
// Polling the pointer every millisecond buys nothing a person could see.
constexpr int autoHideMilliseconds = 10;

const QString undecided = QStringLiteral("待定");

QColor fromBgr(quint32 color)
{
    return QColor(int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff));
}

QLineEdit *hiddenText(QWidget *parent, const QString &name, const QString &role)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(role);
    edit->hide();
    return edit;
}

QString plainNumber(double value)
{
    return QString::number(value, 'g', 15);
}

// Keyboard handling: Space reaches the window before the focused control does. A filter of its
// own, so that the events the window filters for single controls are not handled twice.
class KeyPreview : public QObject
{
public:
    KeyPreview(QWidget *window, std::function<void()> space)
        : QObject(window)
        , m_window(window)
        , m_space(std::move(space))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
            && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window) {
            m_space();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    std::function<void()> m_space;
};
} // namespace

MainWindow::MainWindow(AppContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_pool(std::make_unique<DrawPool>())
    , m_cycle(std::make_unique<DrawCycle>(*m_pool, context.random))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(MessageMeans::titleText());
    resize(967, 563);

    m_rollingTune = context.platform.tunes->create(this).release();
    m_finishTune = context.platform.tunes->create(this).release();
    connect(m_rollingTune, &TunePlayer::finished, this, &MainWindow::rollingTuneFinished);
    connect(m_finishTune, &TunePlayer::finished, this, [this] { m_finishTune->rewind(); });

    m_protect = new ProtectWindow(this);
    connect(m_protect, &ProtectWindow::positionsConfirmed, this, &MainWindow::protectConfirmed);
    // A project load sets the positions without the window; the mask follows them all the same.
    connect(m_protect, &ProtectWindow::positionsChanged, this, &MainWindow::updateMask);

    buildControls();
    buildMenus();

    m_displayTimer.setInterval(displayRefreshMilliseconds);
    connect(&m_displayTimer, &QTimer::timeout, this, &MainWindow::refreshDisplay);
    m_flashTimer.setInterval(flashMilliseconds);
    connect(&m_flashTimer, &QTimer::timeout, this, &MainWindow::flashStep);
    m_clockTimer.setInterval(clockMilliseconds);
    connect(&m_clockTimer, &QTimer::timeout, this, &MainWindow::refreshClockTitle);
    m_clockTimer.start();
    m_autoHideTimer.setInterval(autoHideMilliseconds);
    connect(&m_autoHideTimer, &QTimer::timeout, this, &MainWindow::autoHideStep);

    connect(m_cycle.get(), &DrawCycle::buttonsChanged, this, &MainWindow::updateControls);
    connect(m_cycle.get(), &DrawCycle::timedRollFinished, this, [this] {
        refreshDisplay();
        m_batchFrame->timedRollFinished();
    });
    for (EntryListModel *model : {&m_pool->candidates(), &m_pool->shields()}) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &MainWindow::refreshCounters);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &MainWindow::refreshCounters);
        connect(model, &QAbstractItemModel::modelReset, this, &MainWindow::refreshCounters);
    }

    // The frame drives the draw through this window, so it comes last, when everything it may
    // touch exists.
    m_batchFrame = new BatchFrame(context, *this, this);
    if (auto *slot = findChild<QHBoxLayout *>(QStringLiteral("frameSlot")))
        slot->insertWidget(0, m_batchFrame, 1);

    m_cycle->setAutoShield(m_check1->isChecked());
    switchKind(DrawKind::Text);
    setDisplayColor(255); // red at start, whatever the rolling colour
    refreshCounters();
    updateControls();
}

MainWindow::~MainWindow()
{
    if (m_keyPreview)
        qApp->removeEventFilter(m_keyPreview);
    m_cycle->stopRolling();
}

void MainWindow::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    auto *mainLayout = new QVBoxLayout(central);

    // Kinds and options along the top.
    auto *topRow = new QHBoxLayout;
    auto *kinds = new QButtonGroup(this);
    auto addKind = [&](const QString &name, const QString &caption) {
        auto *option = new QRadioButton(caption, central);
        option->setObjectName(name);
        kinds->addButton(option);
        topRow->addWidget(option);
        return option;
    };
    m_optNumber = addKind(QStringLiteral("optNumber"), QStringLiteral("抽数字"));
    m_optText = addKind(QStringLiteral("optText"), QStringLiteral("抽文本"));
    m_optQuestion = addKind(QStringLiteral("optQuestion"), QStringLiteral("抽题目"));
    m_optPrize = addKind(QStringLiteral("optPrize"), QStringLiteral("抽奖品"));
    m_optMultiText = addKind(QStringLiteral("optMultiText"), QStringLiteral("多文本抽取"));
    m_optText->setChecked(true);
    connect(m_optNumber, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            switchKind(DrawKind::Number);
    });
    connect(m_optText, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            switchKind(DrawKind::Text);
    });
    connect(m_optQuestion, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            switchKind(DrawKind::Question);
    });
    topRow->addStretch(1);

    m_logo = new QLabel(central);
    m_logo->setObjectName(QStringLiteral("picLogo"));
    m_logo->setAccessibleName(QStringLiteral("标志"));
    m_logo->setFixedSize(120, 32);
    m_logo->setScaledContents(true);
    topRow->addWidget(m_logo);

    m_check3 = new QCheckBox(QStringLiteral("隐私保护"), central);
    m_check3->setObjectName(QStringLiteral("Check3"));
    m_check2 = new QCheckBox(QStringLiteral("自动隐藏"), central);
    m_check2->setObjectName(QStringLiteral("Check2"));
    m_check1 = new QCheckBox(QStringLiteral("自动屏蔽已抽"), central);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->setChecked(true);
    topRow->addWidget(m_check3);
    topRow->addWidget(m_check2);
    topRow->addWidget(m_check1);
    connect(m_check1, &QCheckBox::toggled, this, [this](bool on) { m_cycle->setAutoShield(on); });
    connect(m_check2, &QCheckBox::toggled, this, &MainWindow::autoHideToggled);
    connect(m_check3, &QCheckBox::toggled, this, &MainWindow::privacyToggled);
    mainLayout->addLayout(topRow);

    // The display box with the rolling display and, over it, the question text.
    m_displayBox = new QFrame(central);
    m_displayBox->setObjectName(QStringLiteral("Shape1"));
    m_displayBox->setAccessibleName(QStringLiteral("滚动框"));
    static_cast<QFrame *>(m_displayBox)->setFrameShape(QFrame::Box);
    m_displayBox->setMinimumSize(505, 145);
    m_displayBox->setAutoFillBackground(true);
    QPalette boxPalette = m_displayBox->palette();
    boxPalette.setColor(QPalette::Window, QColor(192, 192, 255));
    m_displayBox->setPalette(boxPalette);
    m_displayBox->installEventFilter(this);
    m_label1 = new QLabel(QStringLiteral("------"), m_displayBox);
    m_label1->setObjectName(QStringLiteral("Label1"));
    // Its name is the text it shows, so assistive technology reads out the draw itself.
    m_label1->setAccessibleDescription(QStringLiteral("滚动显示"));
    QFont displayFont = m_label1->font();
    displayFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun")});
    displayFont.setPointSize(72);
    m_label1->setFont(displayFont);
    m_richTextBox1 = new QTextEdit(m_displayBox);
    m_richTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    m_richTextBox1->setAccessibleName(QStringLiteral("题目"));
    m_richTextBox1->setReadOnly(true);
    m_richTextBox1->setAcceptRichText(false);
    m_richTextBox1->hide();
    mainLayout->addWidget(m_displayBox, 1);

    // Buttons and range inputs under the display.
    auto *buttonRow = new QHBoxLayout;
    m_importNames = new QPushButton(QStringLiteral("导入姓名"), central);
    m_importNames->setObjectName(QStringLiteral("cmdImportNames"));
    m_importNames->installEventFilter(this);
    // A left press (or Space, or an assistive press) arrives as pressed(); other mouse buttons
    // are caught by the event filter.
    connect(m_importNames, &QPushButton::pressed, this, &MainWindow::nameImportRequested);
    m_importQuestions = new QPushButton(QStringLiteral("导入题目"), central);
    m_importQuestions->setObjectName(QStringLiteral("cmdImportQuestions"));
    connect(m_importQuestions, &QPushButton::clicked, this, &MainWindow::importQuestionsClicked);
    m_start = new QPushButton(QStringLiteral("开始"), central);
    m_start->setObjectName(QStringLiteral("cmdGetRandomLine"));
    connect(m_start, &QPushButton::clicked, this, &MainWindow::start);
    m_confirm = new QPushButton(QStringLiteral("确定"), central);
    m_confirm->setObjectName(QStringLiteral("Command2"));
    connect(m_confirm, &QPushButton::clicked, this, &MainWindow::confirm);
    buttonRow->addWidget(m_importNames);
    buttonRow->addWidget(m_importQuestions);
    buttonRow->addWidget(m_start, 1);
    buttonRow->addWidget(m_confirm, 1);

    m_rangeInputs = new QWidget(central);
    m_rangeInputs->setObjectName(QStringLiteral("rangeInputs"));
    auto *rangeLayout = new QHBoxLayout(m_rangeInputs);
    rangeLayout->setContentsMargins(0, 0, 0, 0);
    QFont bracketFont = font();
    bracketFont.setPointSize(20);
    auto *open = new QLabel(QStringLiteral("("), m_rangeInputs);
    open->setFont(bracketFont);
    m_txtsz = new QLineEdit(QStringLiteral("0"), m_rangeInputs);
    m_txtsz->setObjectName(QStringLiteral("txtsz"));
    m_txtsz->setAccessibleName(QStringLiteral("起始数字"));
    auto *to = new QLabel(QStringLiteral("到"), m_rangeInputs);
    m_text1 = new QLineEdit(QStringLiteral("0"), m_rangeInputs);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setAccessibleName(QStringLiteral("到"));
    auto *close = new QLabel(QStringLiteral(")"), m_rangeInputs);
    close->setFont(bracketFont);
    auto *stepLabel = new QLabel(QStringLiteral("步长:"), m_rangeInputs);
    m_text10 = new QLineEdit(QStringLiteral("1"), m_rangeInputs);
    m_text10->setObjectName(QStringLiteral("Text10"));
    m_text10->setAccessibleName(stepLabel->text());
    stepLabel->setBuddy(m_text10);
    m_szfw = new QPushButton(QStringLiteral("确定范围"), m_rangeInputs);
    m_szfw->setObjectName(QStringLiteral("szfw"));
    connect(m_szfw, &QPushButton::clicked, this, &MainWindow::confirmRange);
    for (QLineEdit *field : {m_txtsz, m_text1, m_text10})
        field->setMaximumWidth(90);
    m_txtsz->installEventFilter(this);
    m_text1->installEventFilter(this);
    rangeLayout->addWidget(open);
    rangeLayout->addWidget(m_txtsz);
    rangeLayout->addWidget(to);
    rangeLayout->addWidget(m_text1);
    rangeLayout->addWidget(close);
    rangeLayout->addWidget(stepLabel);
    rangeLayout->addWidget(m_text10);
    rangeLayout->addWidget(m_szfw);
    buttonRow->addWidget(m_rangeInputs);
    mainLayout->addLayout(buttonRow);

    // Frames (batch or question) on the left, the lists on the right.
    auto *bottomRow = new QHBoxLayout;
    auto *frameSlot = new QHBoxLayout;
    frameSlot->setObjectName(QStringLiteral("frameSlot"));

    m_frame2 = new QGroupBox(QStringLiteral("题目"), central);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    auto *questionLayout = new QVBoxLayout(m_frame2);
    auto *fieldRow = new QHBoxLayout;
    auto addField = [&](const QString &name, const QString &label, const QString &initial) {
        auto *caption = new QLabel(label, m_frame2);
        auto *field = new QLineEdit(initial, m_frame2);
        field->setObjectName(name);
        field->setReadOnly(true);
        field->setAccessibleName(label);
        field->setMaximumWidth(80);
        caption->setBuddy(field);
        fieldRow->addWidget(caption);
        fieldRow->addWidget(field);
        return field;
    };
    m_text4 = addField(QStringLiteral("Text4"), QStringLiteral("题号:"), undecided);
    QPalette red = m_text4->palette();
    red.setColor(QPalette::Text, Qt::red);
    m_text4->setPalette(red);
    m_text5 = addField(QStringLiteral("Text5"), QStringLiteral("限时:"), undecided);
    fieldRow->addWidget(new QLabel(QStringLiteral("秒"), m_frame2));
    m_text6 = addField(QStringLiteral("Text6"), QStringLiteral("分值:"), undecided);
    m_text7 = addField(QStringLiteral("Text7"), QStringLiteral("总分:"), QStringLiteral("0"));
    m_command8 = new QPushButton(QStringLiteral("+"), m_frame2);
    m_command8->setObjectName(QStringLiteral("Command8"));
    m_command9 = new QPushButton(QStringLiteral("-"), m_frame2);
    m_command9->setObjectName(QStringLiteral("Command9"));
    auto *command10 = new QPushButton(QStringLiteral("清零"), m_frame2);
    command10->setObjectName(QStringLiteral("Command10"));
    m_command11 = new QPushButton(QStringLiteral("显示答案"), m_frame2);
    m_command11->setObjectName(QStringLiteral("Command11"));
    for (QPushButton *button : {m_command8, m_command9, command10, m_command11})
        fieldRow->addWidget(button);
    fieldRow->addStretch(1);
    connect(m_command8, &QPushButton::clicked, this, [this] {
        m_text7->setText(plainNumber(TypedNumber::value(m_text7->text())
                                     + TypedNumber::value(m_text6->text())));
    });
    connect(m_command9, &QPushButton::clicked, this, [this] {
        m_text7->setText(plainNumber(TypedNumber::value(m_text7->text())
                                     - TypedNumber::value(m_text6->text())));
    });
    connect(command10, &QPushButton::clicked, this, [this] { m_text7->setText(QStringLiteral("0")); });
    connect(m_command11, &QPushButton::clicked, this, [this] {
        const bool show = m_command11->text() == QStringLiteral("显示答案");
        m_richTextBox2->setVisible(show);
        m_richTextBox3->setVisible(show);
        m_command11->setText(show ? QStringLiteral("隐藏答案") : QStringLiteral("显示答案"));
    });
    questionLayout->addLayout(fieldRow);
    m_richTextBox2 = new QTextEdit(m_frame2);
    m_richTextBox2->setObjectName(QStringLiteral("RichTextBox2"));
    m_richTextBox2->setAccessibleName(QStringLiteral("答案"));
    auto *line2 = new QFrame(m_frame2);
    line2->setObjectName(QStringLiteral("Line2"));
    line2->setFrameShape(QFrame::HLine);
    QPalette yellow = line2->palette();
    yellow.setColor(QPalette::WindowText, Qt::yellow);
    line2->setPalette(yellow);
    m_richTextBox3 = new QTextEdit(m_frame2);
    m_richTextBox3->setObjectName(QStringLiteral("RichTextBox3"));
    m_richTextBox3->setAccessibleName(QStringLiteral("解析"));
    for (QTextEdit *area : {m_richTextBox2, m_richTextBox3}) {
        area->setReadOnly(true);
        area->setAcceptRichText(false);
        area->hide();
    }
    questionLayout->addWidget(m_richTextBox2);
    questionLayout->addWidget(line2);
    questionLayout->addWidget(m_richTextBox3);
    questionLayout->addStretch(1);
    frameSlot->addWidget(m_frame2, 1);
    bottomRow->addLayout(frameSlot, 3);

    auto *frame3 = new QGroupBox(QStringLiteral("项目"), central);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto *listLayout = new QVBoxLayout(frame3);
    auto *tabRow = new QHBoxLayout;
    auto *tabs = new QButtonGroup(this);
    m_option4 = new QRadioButton(frame3);
    m_option4->setObjectName(QStringLiteral("Option4"));
    m_option3 = new QRadioButton(frame3);
    m_option3->setObjectName(QStringLiteral("Option3"));
    tabs->addButton(m_option4);
    tabs->addButton(m_option3);
    m_option4->setChecked(true);
    m_command1 = new QToolButton(frame3);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setText(QStringLiteral("清除屏蔽名单"));
    m_command1->setToolTip(QStringLiteral("清除屏蔽名单"));
    m_command1->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_command1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(m_command1, &QToolButton::clicked, this, &MainWindow::restoreAllShielded);
    tabRow->addWidget(m_option4);
    tabRow->addWidget(m_option3);
    tabRow->addStretch(1);
    tabRow->addWidget(m_command1);
    listLayout->addLayout(tabRow);

    auto *stack = new QStackedWidget(frame3);
    auto makeList = [&](const QString &name, const QString &role, const QString &tip, EntryListModel &model) {
        auto *view = new QListView(stack);
        view->setObjectName(name);
        view->setAccessibleName(role);
        view->setToolTip(tip);
        view->viewport()->setToolTip(tip);
        view->setModel(&model);
        // Uniform rows let the view lay out a million entries without measuring each.
        view->setUniformItemSizes(true);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, QColor(255, 255, 192));
        view->setPalette(palette);
        stack->addWidget(view);
        return view;
    };
    m_list1 = makeList(QStringLiteral("List1"), QStringLiteral("候选列表"),
                       QStringLiteral("双击要屏蔽的姓名或题号即可把名字放到屏蔽列表"), m_pool->candidates());
    m_list2 = makeList(QStringLiteral("List2"), QStringLiteral("屏蔽列表"),
                       QStringLiteral("右键有菜单哦,双击要候选的姓名或题号即可把名字放到候选列表"), m_pool->shields());
    connect(m_list1, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { candidateDoubleClicked(index.row()); });
    connect(m_list2, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { shieldDoubleClicked(index.row()); });
    m_shieldMenu = new QMenu(this);
    m_shieldMenu->setObjectName(QStringLiteral("mnuShieldList"));
    QAction *clearShield = m_shieldMenu->addAction(QStringLiteral("清除屏蔽菜单"));
    clearShield->setObjectName(QStringLiteral("actClearShield"));
    connect(clearShield, &QAction::triggered, this, &MainWindow::restoreAllShielded);
    m_list2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list2, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // popup(), not exec(): the draw's timers keep running while the menu is open.
        m_shieldMenu->popup(m_list2->viewport()->mapToGlobal(pos));
    });
    connect(m_option4, &QRadioButton::toggled, this, [stack, this](bool on) {
        stack->setCurrentWidget(on ? m_list1 : m_list2);
    });
    stack->setCurrentWidget(m_list1);
    listLayout->addWidget(stack, 1);
    bottomRow->addWidget(frame3, 1);
    mainLayout->addLayout(bottomRow, 2);

    // Hidden values other windows read.
    m_text14 = hiddenText(central, QStringLiteral("Text14"), QStringLiteral("隐私保护提示抑制"));
    m_text15 = hiddenText(central, QStringLiteral("Text15"), QStringLiteral("姓名来源"));
    m_text16 = hiddenText(central, QStringLiteral("Text16"), QStringLiteral("题目来源"));
    m_text17 = hiddenText(central, QStringLiteral("Text17"), QStringLiteral("时钟标题"));
    m_text18 = hiddenText(central, QStringLiteral("Text18"), QStringLiteral("标题"));
    m_text18->setText(MessageMeans::titleText());
    m_lblWhichLine = new QLabel(central);
    m_lblWhichLine->setObjectName(QStringLiteral("lblWhichLine"));
    m_lblWhichLine->setAccessibleName(QStringLiteral("当前位置"));
    m_lblWhichLine->hide();
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto later = [](QAction *action) {
        action->setEnabled(false);
        return action;
    };

    QMenu *file = bar->addMenu(QStringLiteral("文件(&F)"));
    QAction *exit = file->addAction(QStringLiteral("退出"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exit, &QAction::triggered, this, [this] {
        m_cycle->setDisplay(QStringLiteral("正在退出..."));
        // A roll step would overwrite the text before the program is gone.
        endRoll();
        refreshDisplay();
        emit exitRequested();
    });

    QMenu *operate = bar->addMenu(QStringLiteral("操作(&O)"));
    m_startAction = operate->addAction(QStringLiteral("开始抽取"));
    m_startAction->setShortcut(QKeySequence(Qt::Key_F5));
    connect(m_startAction, &QAction::triggered, this, [this] {
        if (m_start->isEnabled())
            start();
    });
    m_confirmAction = operate->addAction(QStringLiteral("确定抽取"));
    m_confirmAction->setShortcut(QKeySequence(Qt::Key_F6));
    connect(m_confirmAction, &QAction::triggered, this, [this] {
        if (m_confirm->isEnabled())
            confirm();
    });
    later(operate->addAction(QStringLiteral("程序分身")))->setShortcut(QKeySequence(Qt::Key_F7));
    QMenu *history = operate->addMenu(QStringLiteral("历史记录(&C)"));
    connect(history->addAction(QStringLiteral("查看历史记录")), &QAction::triggered, this,
            &MainWindow::showHistoryWindow);
    connect(history->addAction(QStringLiteral("清除历史记录")), &QAction::triggered, this,
            [this] { HistoryWindow::clearHistory(m_context); });

    // A menu without items: the click itself is the command.
    later(bar->addAction(QStringLiteral("工程设置(&G)")));

    QMenu *settings = bar->addMenu(QStringLiteral("设置(&S)"));
    m_lockAction = settings->addAction(QStringLiteral("锁定候选列表"));
    connect(m_lockAction, &QAction::triggered, this, &MainWindow::lockMenuTriggered);
    connect(settings->addAction(QStringLiteral("系统设置")), &QAction::triggered, this,
            &MainWindow::systemSettingsRequested);
    later(settings->addAction(QStringLiteral("悬浮窗设置")));
    settings->addSeparator();
    QMenu *mode = settings->addMenu(QStringLiteral("窗口模式"));
    for (const QString &caption : {QStringLiteral("简洁模式"), QStringLiteral("高级模式"), QStringLiteral("全屏模式"),
                                   QStringLiteral("全屏(分屏)模式"), QStringLiteral("悬浮窗模式")}) {
        QAction *action = later(mode->addAction(caption));
        if (caption != QStringLiteral("全屏(分屏)模式") && caption != QStringLiteral("悬浮窗模式"))
            action->setCheckable(true);
        action->setChecked(caption == QStringLiteral("简洁模式"));
    }
    QMenu *boxSize = settings->addMenu(QStringLiteral("滚动框大小"));
    later(boxSize->addAction(QStringLiteral("增加宽度")))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    later(boxSize->addAction(QStringLiteral("减小宽度")))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    later(boxSize->addAction(QStringLiteral("恢复正常宽度")));
    QMenu *fonts = settings->addMenu(QStringLiteral("字体字号"));
    QMenu *displayFont = fonts->addMenu(QStringLiteral("滚动框"));
    later(displayFont->addAction(QStringLiteral("字号+5")))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    later(displayFont->addAction(QStringLiteral("字号-5")))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    later(displayFont->addAction(QStringLiteral("恢复原始字号")));
    QMenu *batchFont = fonts->addMenu(QStringLiteral("批量抽取框"));
    later(batchFont->addAction(QStringLiteral("字号+5")))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    later(batchFont->addAction(QStringLiteral("字号-5")))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    later(batchFont->addAction(QStringLiteral("恢复原始字号")));
    QMenu *align = settings->addMenu(QStringLiteral("文字对齐"));
    for (const QString &caption : {QStringLiteral("居中"), QStringLiteral("左对齐")}) {
        QAction *action = later(align->addAction(caption));
        action->setCheckable(true);
        action->setChecked(caption == QStringLiteral("居中"));
    }
    // While "居中" is marked the rolling display stays centred in its box, whatever it shows.
    QAction *centre = align->actions().constFirst();
    auto applyCentring = [this](bool centred) {
        m_label1->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    };
    connect(centre, &QAction::toggled, this, applyCentring);
    applyCentring(centre->isChecked());

    later(bar->addAction(QStringLiteral("操作说明(&H)")));

    QMenu *about = bar->addMenu(QStringLiteral("关于(&A)"));
    about->addAction(QStringLiteral("当前版本: V") + MessageMeans::version());
    later(about->addAction(QStringLiteral("更新程序")));
    about->addSeparator();
    later(about->addAction(QStringLiteral("关于本软件")));
    about->addSeparator();
    later(about->addAction(QStringLiteral("投诉与建议")));
    connect(about->addAction(QStringLiteral("Velmora软件工作室微信公众号")), &QAction::triggered, this,
            &MainWindow::noticeRequested);
    later(about->addAction(QStringLiteral("了解\"Velmora软件工作室\"")));

    m_accountAction = later(bar->addAction(QStringLiteral("帐号:(未登录)")));
}

// --- The draw -------------------------------------------------------------------------------

void MainWindow::start()
{
    if (!m_cycle->startEnabled())
        return;
    const quint32 rollingColor = m_context.appearance.rollingColor();
    if (!m_cycle->start()) {
        m_context.messages.warning(QStringLiteral("候选列表现在是空的,请先设置好项目"));
        m_flashTimer.stop();
        setDisplayColor(rollingColor);
        refreshDisplay();
    } else {
        setDisplayColor(rollingColor);
        m_flashTimer.stop();
        m_finishTune->stop();
        if (m_context.appearance.musicOn())
            m_rollingTune->play();
        refreshDisplay();
        m_displayTimer.start();
    }
    resetQuestionPanel();
    m_batchFrame->afterStart();
}

void MainWindow::confirm()
{
    if (m_cycle->startEnabled() || !m_cycle->confirmEnabled())
        return;
    const DrawCycle::Result result = m_cycle->confirm();
    m_rollingTune->stop();
    refreshDisplay();
    if (!result.drawn)
        return; // a kind switch had ended the roll: there is nothing to fix
    m_flashTimer.start();
    if (m_context.appearance.musicOn()) {
        m_finishTune->rewind();
        m_finishTune->play();
    }
    writeHistory(result.display);
    m_batchFrame->afterConfirm();
}

void MainWindow::spacePressed()
{
    if (m_start->isEnabled()) {
        m_start->setFocus(Qt::OtherFocusReason);
        start();
        if (m_confirm->isEnabled())
            m_confirm->setFocus(Qt::OtherFocusReason);
    } else if (m_confirm->isEnabled()) {
        m_confirm->setFocus(Qt::OtherFocusReason);
        confirm();
        if (m_start->isEnabled())
            m_start->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::toggle()
{
    if (m_start->isEnabled())
        start();
    else if (m_confirm->isEnabled())
        confirm();
}

void MainWindow::writeHistory(const QString &display)
{
    QString line;
    switch (m_kind) {
    case DrawKind::Text:
        line = QStringLiteral("  从 ") + m_text15->text() + QStringLiteral(" 抽到: ") + display;
        break;
    case DrawKind::Number:
        line = QStringLiteral("  抽到数字  :") + display;
        break;
    case DrawKind::Question:
        line = QStringLiteral("  从 ") + m_text16->text() + QStringLiteral(" 中抽到题目: ") + display;
        break;
    }
    // A line that cannot be written must not disturb the draw.
    HistoryLog(m_context.paths.historyFolder(), m_context.clock).append(line);
}

void MainWindow::flashStep()
{
    const quint32 rolling = m_context.appearance.rollingColor();
    setDisplayColor(m_displayColor == rolling ? m_context.appearance.flashColor() : rolling);
}

void MainWindow::refreshDisplay()
{
    if (m_cycle->displaySerial() != m_shownSerial) {
        m_shownSerial = m_cycle->displaySerial();
        m_label1->setText(m_cycle->display());
        m_lblWhichLine->setText(QString::number(m_cycle->currentPosition()));
    }
    if (!m_cycle->rolling() && !m_cycle->timedRollRunning())
        m_displayTimer.stop();
}

void MainWindow::setDisplayColor(quint32 color)
{
    m_displayColor = color;
    QPalette palette = m_label1->palette();
    palette.setColor(QPalette::WindowText, fromBgr(color));
    m_label1->setPalette(palette);
}

void MainWindow::endRoll()
{
    // A roll ended without a result takes its tune with it.
    if (m_cycle->rolling())
        m_rollingTune->stop();
    m_cycle->stopRolling();
}

void MainWindow::rollingTuneFinished()
{
    if (!m_cycle->rolling())
        return;
    m_rollingTune->rewind();
    m_rollingTune->play();
}

// --- Kinds, lists and range -----------------------------------------------------------------

void MainWindow::switchKind(DrawKind kind)
{
    m_kind = kind;
    endRoll();
    m_flashTimer.stop();
    m_cycle->setDisplay(QStringLiteral("------"));
    if (kind == DrawKind::Question)
        setDisplayColor(m_context.appearance.rollingColor());
    m_pool->clear();

    switch (kind) {
    case DrawKind::Number:
        m_cycle->setStartEnabled(false);
        break;
    case DrawKind::Text:
        break;
    case DrawKind::Question:
        m_questionRecords.clear();
        m_cycle->setStartEnabled(false);
        m_cycle->setConfirmEnabled(false);
        break;
    }

    m_importNames->setVisible(kind == DrawKind::Text);
    m_importQuestions->setVisible(kind == DrawKind::Question);
    m_rangeInputs->setVisible(kind == DrawKind::Number);
    m_check3->setVisible(kind == DrawKind::Text);
    if (m_batchFrame) {
        m_batchFrame->setVisible(kind != DrawKind::Question);
        m_batchFrame->setBatchStartEnabled(false);
    }
    m_frame2->setVisible(kind == DrawKind::Question);
    if (kind == DrawKind::Question)
        resetQuestionPanel();

    updateMask();
    refreshDisplay();
    updateControls();
}

void MainWindow::confirmRange()
{
    if (m_unattended)
        return;
    const NumberRange::Result range = NumberRange::build(m_txtsz->text(), m_text1->text(), m_text10->text());
    if (range.error == NumberRange::Error::ZeroStep) {
        m_context.messages.warning(NumberRange::zeroStepMessage());
        return;
    }
    if (range.error == NumberRange::Error::TooMany) {
        m_context.messages.warning(NumberRange::tooManyMessage());
        return;
    }
    m_pool->clear();
    m_pool->appendCandidates(range.entries);
    endRoll();
    m_cycle->enterIdle();
    m_flashTimer.stop();
    refreshDisplay();
    m_batchFrame->setBatchStartEnabled(true);
}

void MainWindow::receiveNames(const QStringList &names, const QString &source)
{
    if (m_unattended)
        return;
    m_pool->clear();
    m_pool->appendCandidates(names);
    m_text15->setText(source);
    endRoll();
    m_cycle->enterIdle();
    m_flashTimer.stop();
    refreshDisplay();
    m_batchFrame->setBatchStartEnabled(true);
    setKeyboardHandling(true);
}

void MainWindow::importQuestionsClicked()
{
    if (m_unattended)
        return;
    m_cycle->setConfirmEnabled(false);
    m_pool->clear();
    m_questionRecords.clear();
    for (QTextEdit *area : {m_richTextBox1, m_richTextBox2, m_richTextBox3})
        area->hide();
    m_cycle->setStartEnabled(false);
    endRoll();
    m_flashTimer.stop();
    refreshDisplay();
    setKeyboardHandling(true);
    // The question import window comes with the question bank.
}

void MainWindow::candidateDoubleClicked(int row)
{
    if (!m_unattended)
        m_pool->shieldAt(row);
}

void MainWindow::shieldDoubleClicked(int row)
{
    if (!m_unattended)
        m_pool->unshieldAt(row);
}

void MainWindow::restoreAllShielded()
{
    if (!m_unattended)
        m_pool->restoreAll();
}

void MainWindow::refreshCounters()
{
    m_option4->setText(QStringLiteral("候选:(%1)").arg(m_pool->candidates().count()));
    m_option3->setText(QStringLiteral("屏蔽:%1人").arg(m_pool->shields().count()));
}

void MainWindow::resetQuestionPanel()
{
    for (QLineEdit *field : {m_text4, m_text5, m_text6})
        field->setText(undecided);
    m_command11->setText(QStringLiteral("显示答案"));
    for (QTextEdit *area : {m_richTextBox1, m_richTextBox2, m_richTextBox3}) {
        area->hide();
        area->clear();
    }
    m_command8->setText(QStringLiteral("+"));
    m_command9->setText(QStringLiteral("-"));
}

// --- Options --------------------------------------------------------------------------------

void MainWindow::privacyToggled(bool checked)
{
    if (checked) {
        if (m_text14->text().isEmpty())
            m_protect->open();
        else
            m_text14->clear(); // a project load's own tick stays silent
    }
    updateMask();
}

void MainWindow::protectConfirmed(const QString &positions)
{
    if (positions.isEmpty())
        m_check3->setChecked(false);
    updateMask();
}

void MainWindow::updateMask()
{
    const bool masking = m_kind == DrawKind::Text && m_check3->isChecked();
    m_cycle->setMask(masking ? PrivacyMask(m_protect->positions()) : PrivacyMask());
}

void MainWindow::autoHideToggled(bool checked)
{
    if (checked)
        m_autoHideTimer.start();
    else
        m_autoHideTimer.stop();
}

void MainWindow::autoHideStep()
{
    QScreen *current = screen();
    if (!current || !isVisible())
        return;
    const QRect screenRect = current->geometry();
    const QRect window = frameGeometry().translated(-screenRect.topLeft());
    const QPoint pointer = QCursor::pos(current) - screenRect.topLeft();
    const QPoint topLeft = EdgeAutoHide::step(window, pointer, screenRect.size());
    if (topLeft != window.topLeft())
        move(topLeft + screenRect.topLeft());
}

void MainWindow::setKeyboardHandling(bool on)
{
    if (on == m_keyboardHandling)
        return;
    m_keyboardHandling = on;
    if (!m_keyPreview)
        m_keyPreview = new KeyPreview(this, [this] { spacePressed(); });
    if (on)
        qApp->installEventFilter(m_keyPreview);
    else
        qApp->removeEventFilter(m_keyPreview);
}

void MainWindow::updateControls()
{
    m_start->setEnabled(m_cycle->startEnabled() && !m_unattended);
    m_confirm->setEnabled(m_cycle->confirmEnabled() && !m_unattended);

    const bool editable = !m_locked;
    m_check1->setEnabled(editable);
    m_list1->setEnabled(editable);
    m_list2->setEnabled(editable);
    m_importNames->setEnabled(editable && !m_unattended);
    m_importQuestions->setEnabled(editable && !m_unattended);
    m_szfw->setEnabled(editable && !m_unattended);

    m_command1->setEnabled(!m_unattended);
    for (QAction *action : m_shieldMenu->actions())
        action->setEnabled(!m_unattended);
    for (QRadioButton *kind : {m_optNumber, m_optText, m_optQuestion})
        kind->setEnabled(!m_unattended);
    // Their windows come later.
    m_optPrize->setEnabled(false);
    m_optMultiText->setEnabled(false);
}

void MainWindow::refreshClockTitle()
{
    m_text18->setText(MessageMeans::titleText());
    m_text17->setText(m_text18->text() + QStringLiteral("   ")
                      + m_context.clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    setWindowTitle(m_text17->text());
}

void MainWindow::showHistoryWindow()
{
    if (!m_historyWindow)
        m_historyWindow = new HistoryWindow(m_context, this);
    m_historyWindow->showHistory();
}

// --- Events ---------------------------------------------------------------------------------

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((watched == m_txtsz || watched == m_text1) && !NumberRange::keyAllowed(key->text()))
            return true;
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == m_importNames && static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            emit nameImportRequested();
        break;
    case QEvent::Resize:
        if (watched == m_displayBox) {
            const QRect inside = m_displayBox->rect().adjusted(16, 8, -16, -8);
            // A fixed size keeps a new text from asking the layout for room at every repaint.
            m_label1->setFixedSize(inside.size());
            m_label1->move(inside.topLeft());
            m_richTextBox1->setGeometry(inside);
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_cycle->setDisplay(QStringLiteral("正在退出..."));
    endRoll();
    refreshDisplay();
    event->accept();
    emit exitRequested();
}

// --- DrawDriver and the rest of the public face ---------------------------------------------

void MainWindow::pressStart()
{
    start();
}

void MainWindow::pressConfirm()
{
    confirm();
}

bool MainWindow::startEnabled() const
{
    return m_cycle->startEnabled();
}

bool MainWindow::confirmEnabled() const
{
    return m_cycle->confirmEnabled();
}

QString MainWindow::displayText() const
{
    return m_cycle->display();
}

int MainWindow::candidateCount() const
{
    return m_pool->candidates().count();
}

QString MainWindow::nameSource() const
{
    return m_text15->text();
}

bool MainWindow::autoShield() const
{
    return m_check1->isChecked();
}

void MainWindow::stopFlash()
{
    m_flashTimer.stop();
}

void MainWindow::startTimedRoll(int milliseconds)
{
    m_cycle->startTimedRoll(milliseconds);
    refreshDisplay();
    m_displayTimer.start();
}

bool MainWindow::timedRollRunning() const
{
    return m_cycle->timedRollRunning();
}

void MainWindow::setPrivacyBoxVisible(bool visible)
{
    m_check3->setVisible(visible);
}

void MainWindow::setUnattendedRun(bool running)
{
    m_unattended = running;
    updateControls();
}

void MainWindow::setPoolLocked(bool locked)
{
    m_locked = locked;
    m_lockAction->setText(locked ? QStringLiteral("解锁候选列表") : QStringLiteral("锁定候选列表"));
    updateControls();
}

void MainWindow::setAccountMenuVisible(bool visible)
{
    m_accountAction->setVisible(visible);
}

void MainWindow::setLogo(const QImage &image)
{
    m_logo->setPixmap(QPixmap::fromImage(image));
}

TunePlayer &MainWindow::rollingTune()
{
    return *m_rollingTune;
}

TunePlayer &MainWindow::finishTune()
{
    return *m_finishTune;
}
