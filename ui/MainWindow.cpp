#include "MainWindow.h"

#include "SpaceKeyPreview.h"

#include "AppContext.h"
#include "BatchFrame.h"
#include "Clock.h"
#include "DisplayPanel.h"
#include "DrawSession.h"
#include "EdgeAutoHide.h"
#include "MessageMeans.h"
#include "PoolPanel.h"
#include "ProtectWindow.h"
#include "QuestionFrame.h"
#include "RangePanel.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <functional>

namespace {
constexpr int clockMilliseconds = 1000;
// Polling the pointer every millisecond buys nothing a person could see.
constexpr int autoHideMilliseconds = 10;

QLineEdit *hiddenText(QWidget *parent, const QString &name, const QString &role)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(role);
    edit->hide();
    return edit;
}

void setIfDifferent(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

} // namespace

MainWindow::MainWindow(AppContext &context, DrawSession &session, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(MessageMeans::titleText());
    resize(967, 563);

    m_protect = new ProtectWindow(this);
    m_protect->setPositions(session.maskPositions());
    connect(m_protect, &ProtectWindow::positionsConfirmed, &session, &DrawSession::confirmMaskPositions);
    // A project load sets the positions without the window; the mask follows them all the same.
    connect(m_protect, &ProtectWindow::positionsChanged, &session, &DrawSession::setMaskPositions);
    connect(&session, &DrawSession::privacyPromptRequested, m_protect, &ProtectWindow::open);

    buildControls();
    buildMenus();

    m_clockTimer.setInterval(clockMilliseconds);
    connect(&m_clockTimer, &QTimer::timeout, this, &MainWindow::refreshClockTitle);
    m_clockTimer.start();
    m_autoHideTimer.setInterval(autoHideMilliseconds);
    connect(&m_autoHideTimer, &QTimer::timeout, this, &MainWindow::autoHideStep);

    connect(&session, &DrawSession::buttonsChanged, this, &MainWindow::updateButtons);
    connect(&session, &DrawSession::accessChanged, this, &MainWindow::updateAccess);
    connect(&session, &DrawSession::kindChanged, this, &MainWindow::showKind);
    connect(&session, &DrawSession::optionsChanged, this, &MainWindow::showOptions);
    connect(&session, &DrawSession::sourcesChanged, this, &MainWindow::showSources);
    connect(&session, &DrawSession::poolReplaced, this,
            [this](DrawSession::Producer producer) { poolReplaced(int(producer)); });

    showKind();
    showOptions();
    showSources();
    updateButtons();
    updateAccess();
}

MainWindow::~MainWindow()
{
    if (m_keyPreview)
        qApp->removeEventFilter(m_keyPreview);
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
    m_numberKind = addKind(QStringLiteral("optNumber"), QStringLiteral("抽数字"));
    m_textKind = addKind(QStringLiteral("optText"), QStringLiteral("抽文本"));
    m_questionKind = addKind(QStringLiteral("optQuestion"), QStringLiteral("抽题目"));
    m_prizeKind = addKind(QStringLiteral("optPrize"), QStringLiteral("抽奖品"));
    m_multiTextKind = addKind(QStringLiteral("optMultiText"), QStringLiteral("多文本抽取"));
    // Their windows come later.
    m_prizeKind->setEnabled(false);
    m_multiTextKind->setEnabled(false);
    const std::pair<QRadioButton *, DrawSession::Kind> sessionKinds[] = {
        {m_numberKind, DrawSession::Kind::Number},
        {m_textKind, DrawSession::Kind::Text},
        {m_questionKind, DrawSession::Kind::Question},
    };
    for (const auto &[option, kind] : sessionKinds) {
        connect(option, &QRadioButton::toggled, this, [this, kind = kind](bool on) {
            if (on)
                kindChosen(int(kind));
        });
    }
    topRow->addStretch(1);

    m_logo = new QLabel(central);
    m_logo->setObjectName(QStringLiteral("picLogo"));
    m_logo->setAccessibleName(QStringLiteral("标志"));
    m_logo->setFixedSize(120, 32);
    m_logo->setScaledContents(true);
    topRow->addWidget(m_logo);

    m_privacy = new QCheckBox(QStringLiteral("隐私保护"), central);
    m_privacy->setObjectName(QStringLiteral("Check3"));
    m_autoHide = new QCheckBox(QStringLiteral("自动隐藏"), central);
    m_autoHide->setObjectName(QStringLiteral("Check2"));
    m_autoShield = new QCheckBox(QStringLiteral("自动屏蔽已抽"), central);
    m_autoShield->setObjectName(QStringLiteral("Check1"));
    topRow->addWidget(m_privacy);
    topRow->addWidget(m_autoHide);
    topRow->addWidget(m_autoShield);
    connect(m_autoShield, &QCheckBox::toggled, &m_session, &DrawSession::setAutoShield);
    connect(m_privacy, &QCheckBox::toggled, &m_session, &DrawSession::setPrivacyProtection);
    connect(m_autoHide, &QCheckBox::toggled, this, &MainWindow::autoHideToggled);
    mainLayout->addLayout(topRow);

    m_display = new DisplayPanel(m_session, central);
    mainLayout->addWidget(m_display, 1);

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
    // The question import window comes with the question bank.
    connect(m_importQuestions, &QPushButton::clicked, &m_session, &DrawSession::beginQuestionImport);
    m_start = new QPushButton(QStringLiteral("开始"), central);
    m_start->setObjectName(QStringLiteral("cmdGetRandomLine"));
    connect(m_start, &QPushButton::clicked, &m_session, &DrawSession::start);
    m_confirm = new QPushButton(QStringLiteral("确定"), central);
    m_confirm->setObjectName(QStringLiteral("Command2"));
    connect(m_confirm, &QPushButton::clicked, &m_session, &DrawSession::confirm);
    buttonRow->addWidget(m_importNames);
    buttonRow->addWidget(m_importQuestions);
    buttonRow->addWidget(m_start, 1);
    buttonRow->addWidget(m_confirm, 1);
    m_range = new RangePanel(m_session, central);
    buttonRow->addWidget(m_range);
    mainLayout->addLayout(buttonRow);

    // Frames (batch or question) on the left, the lists on the right.
    auto *bottomRow = new QHBoxLayout;
    m_batchFrame = new BatchFrame(m_context, m_session, central);
    m_questionFrame = new QuestionFrame(m_session, central);
    bottomRow->addWidget(m_batchFrame, 3);
    bottomRow->addWidget(m_questionFrame, 3);
    m_poolPanel = new PoolPanel(m_session, central);
    bottomRow->addWidget(m_poolPanel, 1);
    mainLayout->addLayout(bottomRow, 2);
    // The batch function hides "隐私保护"; the winning-list function leaves it as it is.
    connect(m_batchFrame, &BatchFrame::functionChosen, this, [this](BatchFrame::Function function) {
        if (function == BatchFrame::Function::Batch)
            m_privacy->setVisible(false);
    });

    m_promptSuppressed = hiddenText(central, QStringLiteral("Text14"), QStringLiteral("隐私保护提示抑制"));
    m_nameSource = hiddenText(central, QStringLiteral("Text15"), QStringLiteral("姓名来源"));
    m_questionSource = hiddenText(central, QStringLiteral("Text16"), QStringLiteral("题目来源"));
    m_clockTitle = hiddenText(central, QStringLiteral("Text17"), QStringLiteral("时钟标题"));
    m_titleText = hiddenText(central, QStringLiteral("Text18"), QStringLiteral("标题"));
    m_titleText->setText(MessageMeans::titleText());
    // The flag is the one hidden text another routine writes: a project load sets it before it
    // ticks "隐私保护".
    connect(m_promptSuppressed, &QLineEdit::textChanged, &m_session,
            [this](const QString &text) { m_session.setPrivacyPromptSuppressed(!text.isEmpty()); });
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Items whose windows come later: disabled until the program connects them.
    auto item = [](QMenu *menu, const QString &name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        action->setEnabled(false);
        return action;
    };
    auto barItem = [bar](const QString &name, const QString &caption) {
        // A menu without items: the click itself is the command.
        QAction *action = bar->addAction(caption);
        action->setObjectName(name);
        action->setEnabled(false);
        return action;
    };

    QMenu *file = bar->addMenu(QStringLiteral("文件(&F)"));
    item(file, QStringLiteral("mnuExit"), QStringLiteral("退出"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));

    QMenu *operate = bar->addMenu(QStringLiteral("操作(&O)"));
    QAction *start = operate->addAction(QStringLiteral("开始抽取"));
    start->setObjectName(QStringLiteral("mnuStart"));
    start->setShortcut(QKeySequence(Qt::Key_F5));
    connect(start, &QAction::triggered, &m_session, &DrawSession::start);
    QAction *confirm = operate->addAction(QStringLiteral("确定抽取"));
    confirm->setObjectName(QStringLiteral("mnuConfirm"));
    confirm->setShortcut(QKeySequence(Qt::Key_F6));
    connect(confirm, &QAction::triggered, &m_session, &DrawSession::confirm);
    item(operate, QStringLiteral("mnuCopies"), QStringLiteral("程序分身"))->setShortcut(QKeySequence(Qt::Key_F7));
    QMenu *history = operate->addMenu(QStringLiteral("历史记录(&C)"));
    item(history, QStringLiteral("mnuViewHistory"), QStringLiteral("查看历史记录"));
    item(history, QStringLiteral("mnuClearHistory"), QStringLiteral("清除历史记录"));
    item(history, QStringLiteral("mnuFairness"), QStringLiteral("抽取公平性报告"));

    barItem(QStringLiteral("gc"), QStringLiteral("工程设置(&G)"));

    QMenu *settings = bar->addMenu(QStringLiteral("设置(&S)"));
    m_lockAction = item(settings, QStringLiteral("mnuLock"), QStringLiteral("锁定候选列表"));
    item(settings, QStringLiteral("mnuSystemSettings"), QStringLiteral("系统设置"));
    item(settings, QStringLiteral("mnuFloatSettings"), QStringLiteral("悬浮窗设置"));
    settings->addSeparator();
    QMenu *mode = settings->addMenu(QStringLiteral("窗口模式"));
    const std::pair<const char *, const char *> modes[] = {
        {"mnuSimpleMode", "简洁模式"},     {"mnuAdvancedMode", "高级模式"}, {"mnuFullScreenMode", "全屏模式"},
        {"mnuSplitScreenMode", "全屏(分屏)模式"}, {"mnuFloatMode", "悬浮窗模式"},
    };
    for (const auto &[name, caption] : modes) {
        QAction *action = item(mode, QString::fromUtf8(name), QString::fromUtf8(caption));
        const QString text = action->text();
        if (text != QStringLiteral("全屏(分屏)模式") && text != QStringLiteral("悬浮窗模式"))
            action->setCheckable(true);
        action->setChecked(text == QStringLiteral("简洁模式"));
    }
    QMenu *boxSize = settings->addMenu(QStringLiteral("滚动框大小"));
    item(boxSize, QStringLiteral("mnuWiderBox"), QStringLiteral("增加宽度"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    item(boxSize, QStringLiteral("mnuNarrowerBox"), QStringLiteral("减小宽度"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    item(boxSize, QStringLiteral("mnuNormalBox"), QStringLiteral("恢复正常宽度"));
    QMenu *fonts = settings->addMenu(QStringLiteral("字体字号"));
    QMenu *displayFont = fonts->addMenu(QStringLiteral("滚动框"));
    item(displayFont, QStringLiteral("mnuDisplayFontUp"), QStringLiteral("字号+5"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    item(displayFont, QStringLiteral("mnuDisplayFontDown"), QStringLiteral("字号-5"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    item(displayFont, QStringLiteral("mnuDisplayFontReset"), QStringLiteral("恢复原始字号"));
    QMenu *batchFont = fonts->addMenu(QStringLiteral("批量抽取框"));
    item(batchFont, QStringLiteral("mnuBatchFontUp"), QStringLiteral("字号+5"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    item(batchFont, QStringLiteral("mnuBatchFontDown"), QStringLiteral("字号-5"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    item(batchFont, QStringLiteral("mnuBatchFontReset"), QStringLiteral("恢复原始字号"));
    QMenu *align = settings->addMenu(QStringLiteral("文字对齐"));
    QAction *centre = item(align, QStringLiteral("mnuAlignCentre"), QStringLiteral("居中"));
    QAction *left = item(align, QStringLiteral("mnuAlignLeft"), QStringLiteral("左对齐"));
    for (QAction *action : {centre, left})
        action->setCheckable(true);
    centre->setChecked(true);
    // While "居中" is marked the rolling display stays centred in its box, whatever it shows.
    connect(centre, &QAction::toggled, m_display, &DisplayPanel::setCentred);
    m_display->setCentred(centre->isChecked());

    barItem(QStringLiteral("mnuHelp"), QStringLiteral("操作说明(&H)"));

    QMenu *about = bar->addMenu(QStringLiteral("关于(&A)"));
    QAction *version = about->addAction(QStringLiteral("当前版本: V") + MessageMeans::version());
    version->setObjectName(QStringLiteral("mnuVersion"));
    item(about, QStringLiteral("mnuUpdate"), QStringLiteral("更新程序"));
    about->addSeparator();
    item(about, QStringLiteral("mnuAbout"), QStringLiteral("关于本软件"));
    about->addSeparator();
    item(about, QStringLiteral("mnuFeedback"), QStringLiteral("投诉与建议"));
    item(about, QStringLiteral("mnuPublicAccount"), QStringLiteral("Velmora软件工作室微信公众号"));
    item(about, QStringLiteral("mnuStudio"), QStringLiteral("了解\"Velmora软件工作室\""));

    m_accountAction = barItem(QStringLiteral("mnuAccount"), QStringLiteral("帐号:(未登录)"));
}

QAction *MainWindow::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

// --- The session's state on the controls ----------------------------------------------------

void MainWindow::kindChosen(int kind)
{
    // A project load checks the option of the kind it set; that is no switch.
    if (DrawSession::Kind(kind) != m_session.kind())
        m_session.switchKind(DrawSession::Kind(kind));
}

void MainWindow::showKind()
{
    const DrawSession::Kind kind = m_session.kind();
    QRadioButton *option = kind == DrawSession::Kind::Number ? m_numberKind
                           : kind == DrawSession::Kind::Text ? m_textKind
                                                             : m_questionKind;
    option->setChecked(true);
    m_importNames->setVisible(kind == DrawSession::Kind::Text);
    m_importQuestions->setVisible(kind == DrawSession::Kind::Question);
    m_range->setVisible(kind == DrawSession::Kind::Number);
    m_privacy->setVisible(kind == DrawSession::Kind::Text);
    m_batchFrame->setVisible(kind != DrawSession::Kind::Question);
    m_questionFrame->setVisible(kind == DrawSession::Kind::Question);
}

void MainWindow::showOptions()
{
    m_autoShield->setChecked(m_session.autoShield());
    m_privacy->setChecked(m_session.privacyProtection());
    if (m_protect->positions() != m_session.maskPositions())
        m_protect->setPositions(m_session.maskPositions());
    // Emptied once the tick it was set for has come; set again by whoever sets the flag.
    if (!m_session.privacyPromptSuppressed())
        setIfDifferent(m_promptSuppressed, QString());
    else if (m_promptSuppressed->text().isEmpty())
        m_promptSuppressed->setText(QStringLiteral("1"));
}

void MainWindow::showSources()
{
    setIfDifferent(m_nameSource, m_session.nameSource());
    setIfDifferent(m_questionSource, m_session.questionSource());
}

void MainWindow::updateButtons()
{
    m_start->setEnabled(m_session.canStart());
    m_confirm->setEnabled(m_session.canConfirm());
}

void MainWindow::updateAccess()
{
    const bool editable = !m_session.locked();
    const bool free = !m_session.unattended();
    m_autoShield->setEnabled(editable);
    m_importNames->setEnabled(editable && free);
    m_importQuestions->setEnabled(editable && free);
    for (QRadioButton *kind : {m_numberKind, m_textKind, m_questionKind})
        kind->setEnabled(free);
    m_lockAction->setText(m_session.locked() ? QStringLiteral("解锁候选列表") : QStringLiteral("锁定候选列表"));
    updateButtons();
}

void MainWindow::poolReplaced(int producer)
{
    switch (DrawSession::Producer(producer)) {
    case DrawSession::Producer::Names:
    case DrawSession::Producer::QuestionImport:
        // From the first import on, Space starts and confirms wherever the focus is.
        setKeyboardHandling(true);
        break;
    case DrawSession::Producer::Range:
    case DrawSession::Producer::Questions:
    case DrawSession::Producer::Project:
        break;
    }
}

// --- Keys, auto-hide, title -----------------------------------------------------------------

void MainWindow::spacePressed()
{
    if (m_start->isEnabled()) {
        m_start->setFocus(Qt::OtherFocusReason);
        m_session.start();
        if (m_confirm->isEnabled())
            m_confirm->setFocus(Qt::OtherFocusReason);
    } else if (m_confirm->isEnabled()) {
        m_confirm->setFocus(Qt::OtherFocusReason);
        m_session.confirm();
        if (m_start->isEnabled())
            m_start->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::setKeyboardHandling(bool on)
{
    if (on == m_keyboardHandling)
        return;
    m_keyboardHandling = on;
    if (!m_keyPreview)
        m_keyPreview = new SpaceKeyPreview(this, [this] { spacePressed(); });
    if (on)
        qApp->installEventFilter(m_keyPreview);
    else
        qApp->removeEventFilter(m_keyPreview);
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

void MainWindow::refreshClockTitle()
{
    m_titleText->setText(MessageMeans::titleText());
    m_clockTitle->setText(MessageMeans::clockTitle(m_context.clock.now()));
    setWindowTitle(m_clockTitle->text());
}

void MainWindow::setClockInterval(int milliseconds)
{
    m_clockTimer.setInterval(qMax(1, milliseconds));
}

void MainWindow::setAccountMenuVisible(bool visible)
{
    m_accountAction->setVisible(visible);
}

void MainWindow::setLogo(const QImage &image)
{
    m_logo->setPixmap(QPixmap::fromImage(image));
}

// --- Events ---------------------------------------------------------------------------------

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == m_importNames
        && static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        emit nameImportRequested();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The window stays up with "正在退出..." until the program ends: accepting would let the
    // application quit with its last window, before the usage ping has gone.
    m_session.halt(QStringLiteral("正在退出..."));
    event->ignore();
    emit exitRequested();
}
