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
#include "ProjectOptions.h"
#include "ProtectWindow.h"
#include "QuestionFrame.h"
#include "RangePanel.h"
#include "SeveralFilesFrame.h"
#include "WhenChecked.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
constexpr int clockMilliseconds = 1000;
// Polling the pointer every millisecond buys nothing a person could see.
constexpr int autoHideMilliseconds = 10;

// The bar under the display box (`Tuodong`): a press starts the drag at once, and where the
// button is let go gives the box its new height.
class DragBar : public QWidget
{
public:
    using Dropped = std::function<void(double dropY, double offset, bool onBar)>;

    DragBar(QWidget *parent, Dropped dropped)
        : QWidget(parent)
        , m_dropped(std::move(dropped))
    {
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_dragging = true;
        // Whole twips, as the pointer's offset inside the bar.
        m_offset = std::round(event->position().y() * MainLayout::kTwipsPerPixel);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!m_dragging || event->button() != Qt::LeftButton)
            return;
        m_dragging = false;
        const bool onBar = rect().contains(event->position().toPoint());
        const double dropY = mapToParent(event->position()).y() * MainLayout::kTwipsPerPixel;
        m_dropped(dropY, m_offset, onBar);
    }

private:
    Dropped m_dropped;
    double m_offset = 0;
    bool m_dragging = false;
};

MainLayout::WindowState windowStateOf(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return MainLayout::WindowState::Minimised;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return MainLayout::WindowState::Maximised;
    return MainLayout::WindowState::Normal;
}

QRect pixels(const MainLayout::Rect &twips)
{
    return QRect(MainLayout::toPixels(twips.left), MainLayout::toPixels(twips.top), MainLayout::toPixels(twips.width),
                 MainLayout::toPixels(twips.height));
}

// Twips between two options of the top row.
constexpr double kOptionGap = 120;

int twipWidth(const QWidget *widget)
{
    return int(MainLayout::toTwips(widget->sizeHint().width()));
}

} // namespace

MainWindow::MainWindow(AppContext &context, DrawSession &session, ProjectOptions &options,
                       const std::function<void()> &beforeFirstFont, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_session(session)
    , m_options(options)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(MessageMeans::titleText());
    // Created as the compact strip: only the area above the frames shows.
    resize(MainLayout::toPixels(14505), MainLayout::toPixels(MainLayout::kCompactHeight));

    // The privacy window is built when the box first asks for it; until then the session alone
    // holds the positions.
    connect(&session, &DrawSession::privacyPromptRequested, this, [this] { protectWindow().open(); });

    // The menus measure nothing yet; the controls do from the first one on.
    buildMenus();
    if (beforeFirstFont)
        beforeFirstFont();
    buildControls();

    m_clockTimer.setTimerType(Qt::PreciseTimer);
    m_clockTimer.setInterval(clockMilliseconds);
    connect(&m_clockTimer, &QTimer::timeout, this, &MainWindow::refreshClockTitle);
    m_clockTimer.start();
    m_autoHideTimer.setTimerType(Qt::PreciseTimer);
    m_autoHideTimer.setInterval(autoHideMilliseconds);
    connect(&m_autoHideTimer, &QTimer::timeout, this, &MainWindow::autoHideStep);

    connect(&session, &DrawSession::buttonsChanged, this, &MainWindow::updateButtons);
    connect(&session, &DrawSession::accessChanged, this, &MainWindow::updateAccess);
    connect(&session, &DrawSession::kindChanged, this, &MainWindow::showKind);
    connect(&session, &DrawSession::optionsChanged, this, &MainWindow::showOptions);
    connect(&session, &DrawSession::poolReplaced, this,
            [this](DrawSession::Producer producer) { poolReplaced(int(producer)); });

    showKind();
    showOptions();
    updateButtons();
    updateAccess();
    relayout();
}

ProtectWindow &MainWindow::protectWindow()
{
    if (!m_protect) {
        m_protect = new ProtectWindow(this);
        m_protect->setPositions(m_session.maskPositions());
        connect(m_protect, &ProtectWindow::positionsConfirmed, &m_session, &DrawSession::confirmMaskPositions);
        // A project load sets the positions without the window; the mask follows them all the same.
        connect(m_protect, &ProtectWindow::positionsChanged, &m_session, &DrawSession::setMaskPositions);
    }
    return *m_protect;
}

MainWindow::~MainWindow()
{
    if (m_keyPreview)
        qApp->removeEventFilter(m_keyPreview);
}

void MainWindow::buildControls()
{
    // Every control has its place in twips, from the layout routine or fixed at design; nothing
    // here asks Qt's layouts for room, so a narrow window keeps the places the routine left.
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);

    // The kinds along the top left.
    auto *kinds = new QButtonGroup(this);
    auto addKind = [&](const QString &name, const QString &caption) {
        auto *option = new QRadioButton(caption, central);
        option->setObjectName(name);
        kinds->addButton(option);
        return option;
    };
    m_numberKind = addKind(QStringLiteral("optNumber"), QStringLiteral("抽数字"));
    m_textKind = addKind(QStringLiteral("optText"), QStringLiteral("抽文本"));
    m_questionKind = addKind(QStringLiteral("optQuestion"), QStringLiteral("抽题目"));
    m_prizeKind = addKind(QStringLiteral("optPrize"), QStringLiteral("抽奖品"));
    m_multiTextKind = addKind(QStringLiteral("optMultiText"), QStringLiteral("多文本抽取"));
    m_severalFilesKind = addKind(QStringLiteral("Option15"), QStringLiteral("多文件抽取"));
    // Their windows come later.
    m_prizeKind->setEnabled(false);
    m_multiTextKind->setEnabled(false);
    const std::pair<QRadioButton *, DrawSession::Kind> sessionKinds[] = {
        {m_numberKind, DrawSession::Kind::Number},
        {m_textKind, DrawSession::Kind::Text},
        {m_questionKind, DrawSession::Kind::Question},
        {m_severalFilesKind, DrawSession::Kind::SeveralFiles},
    };
    for (const auto &[option, kind] : sessionKinds) {
        whenChecked(option, this, [this, kind = kind] { kindChosen(int(kind)); });
    }
    whenChecked(m_prizeKind, this, [this] { emit prizeKindChosen(); });
    whenChecked(m_multiTextKind, this, [this] { emit multiTextKindChosen(); });

    m_logo = new QLabel(central);
    m_logo->setObjectName(QStringLiteral("picLogo"));
    m_logo->setAccessibleName(QStringLiteral("标志"));
    m_logo->setFixedSize(120, 32);
    m_logo->setScaledContents(true);

    // The options along the top right; the layout routine puts them against the right edge.
    m_privacy = new QCheckBox(QStringLiteral("隐私保护"), central);
    m_privacy->setObjectName(QStringLiteral("Check3"));
    m_autoHide = new QCheckBox(QStringLiteral("自动隐藏"), central);
    m_autoHide->setObjectName(QStringLiteral("Check2"));
    m_autoShield = new QCheckBox(QStringLiteral("自动屏蔽已抽"), central);
    m_autoShield->setObjectName(QStringLiteral("Check1"));
    connect(m_autoShield, &QCheckBox::toggled, &m_session, &DrawSession::setAutoShield);
    connect(m_privacy, &QCheckBox::toggled, &m_session, &DrawSession::setPrivacyProtection);
    connect(m_autoHide, &QCheckBox::toggled, &m_options, &ProjectOptions::setAutoHide);
    connect(&m_options, &ProjectOptions::autoHideChanged, this, &MainWindow::showAutoHide);

    m_display = new DisplayPanel(m_session, central);
    connect(m_display, &DisplayPanel::displayResized, this, [this] {
        m_layout.displayResized(MainLayout::toTwips(m_display->display()->width()));
        placeDisplay();
    });

    m_dragBar =
        new DragBar(central, [this](double dropY, double offset, bool onBar) { barDropped(dropY, offset, onBar); });
    m_dragBar->setObjectName(QStringLiteral("Tuodong"));
    m_dragBar->setAccessibleName(QStringLiteral("拖动调整滚动框高度"));

    // The sources left of the box.
    m_importNames = new QPushButton(QStringLiteral("导入姓名"), central);
    m_importNames->setObjectName(QStringLiteral("cmdImportNames"));
    m_importNames->installEventFilter(this);
    // A left press (or Space, or an assistive press) arrives as pressed(); other mouse buttons
    // are caught by the event filter.
    connect(m_importNames, &QPushButton::pressed, this, &MainWindow::nameImportRequested);
    m_importQuestions = new QPushButton(QStringLiteral("导入题目"), central);
    m_importQuestions->setObjectName(QStringLiteral("cmdImportQuestions"));
    // The question import window comes with the question bank.
    connect(m_importQuestions, &QPushButton::clicked, this, [this] {
        // The draw is emptied before the import window opens on it.
        m_session.beginQuestionImport();
        emit questionImportRequested();
    });
    m_range = new RangePanel(m_session, central);

    // The buttons under the box.
    m_start = new QPushButton(QStringLiteral("开始"), central);
    m_start->setObjectName(QStringLiteral("cmdGetRandomLine"));
    connect(m_start, &QPushButton::clicked, &m_session, &DrawSession::start);
    m_confirm = new QPushButton(QStringLiteral("确定"), central);
    m_confirm->setObjectName(QStringLiteral("Command2"));
    connect(m_confirm, &QPushButton::clicked, &m_session, &DrawSession::confirm);
    m_severalFilesFrame = new SeveralFilesFrame(m_context, m_session, central);
    m_toggle = new QPushButton(m_layout.toggleCaption(), central);
    m_toggle->setObjectName(QStringLiteral("cmdup"));
    connect(m_toggle, &QPushButton::clicked, this, &MainWindow::toggleLayout);

    // The frames under the buttons: batch or question on the left, the lists on the right, the
    // divider between them. The several-files frame `Frame6` takes the batch frame's place in its kind.
    m_batchFrame = new BatchFrame(m_context, m_session, central);
    m_questionFrame = new QuestionFrame(m_session, central);
    m_poolPanel = new PoolPanel(m_session, central);
    m_divider = new QFrame(central);
    m_divider->setObjectName(QStringLiteral("Line1"));
    m_divider->setAccessibleName(QStringLiteral("分隔线"));
    m_divider->setAutoFillBackground(true);
    QPalette orange = m_divider->palette();
    orange.setColor(QPalette::Window, QColor(255, 128, 0));
    m_divider->setPalette(orange);
    // The batch function hides "隐私保护"; the winning-list function leaves it as it is.
    connect(m_batchFrame, &BatchFrame::functionChosen, this, [this](BatchFrame::Function function) {
        if (function == BatchFrame::Function::Batch)
            m_privacy->setVisible(false);
    });

    placeControls();
    keepControlsWhole();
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
    item(operate, QStringLiteral("mnuVerifiableDraw"), QStringLiteral("可验证抽取"));
    item(operate, QStringLiteral("mnuDrawChecker"), QStringLiteral("验证网页"));
    QMenu *history = operate->addMenu(QStringLiteral("历史记录(&C)"));
    item(history, QStringLiteral("mnuViewHistory"), QStringLiteral("查看历史记录"));
    item(history, QStringLiteral("mnuClearHistory"), QStringLiteral("清除历史记录"));
    item(history, QStringLiteral("mnuFairness"), QStringLiteral("抽取公平性报告"));

    barItem(QStringLiteral("gc"), QStringLiteral("工程设置(&G)"));

    QMenu *settings = bar->addMenu(QStringLiteral("设置(&S)"));
    m_lockAction = item(settings, QStringLiteral("mnuLock"), QStringLiteral("锁定候选列表"));
    item(settings, QStringLiteral("mnuSystemSettings"), QStringLiteral("系统设置"));
    item(settings, QStringLiteral("mnuFloatSettings"), QStringLiteral("悬浮窗设置"));
    item(settings, QStringLiteral("mnuReadAloud"), QStringLiteral("朗读抽取结果"))->setCheckable(true);
    settings->addSeparator();
    QMenu *mode = settings->addMenu(QStringLiteral("窗口模式"));
    const std::pair<const char *, const char *> modes[] = {
        {"mnuSimpleMode", "简洁模式"},     {"mnuAdvancedMode", "高级模式"},
        {"mnuFullScreenMode", "全屏模式"}, {"mnuSplitScreenMode", "全屏(分屏)模式"},
        {"mnuFloatMode", "悬浮窗模式"},
    };
    for (const auto &[name, caption] : modes) {
        QAction *action = item(mode, QString::fromUtf8(name), QString::fromUtf8(caption));
        const QString text = action->text();
        if (text != QStringLiteral("全屏(分屏)模式") && text != QStringLiteral("悬浮窗模式"))
            action->setCheckable(true);
        action->setChecked(text == QStringLiteral("简洁模式"));
    }
    // The two sizes of use are this window's own; the full-screen and floating modes belong to
    // the presentation windows and are connected with them.
    auto own = [this](QAction *action, auto slot) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    own(action(QStringLiteral("mnuSimpleMode")), &MainWindow::simpleMode);
    own(action(QStringLiteral("mnuAdvancedMode")), &MainWindow::seniorMode);

    QMenu *boxSize = settings->addMenu(QStringLiteral("滚动框大小"));
    own(item(boxSize, QStringLiteral("mnuWiderBox"), QStringLiteral("增加宽度")), [this] {
        if (m_layout.widenBox())
            relayout();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    own(item(boxSize, QStringLiteral("mnuNarrowerBox"), QStringLiteral("减小宽度")), [this] {
        if (m_layout.narrowBox())
            relayout();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    own(item(boxSize, QStringLiteral("mnuNormalBox"), QStringLiteral("恢复正常宽度")), [this] {
        if (m_layout.resetBox())
            relayout();
    });

    QMenu *fonts = settings->addMenu(QStringLiteral("字体字号"));
    QMenu *displayFont = fonts->addMenu(QStringLiteral("滚动框"));
    own(item(displayFont, QStringLiteral("mnuDisplayFontUp"), QStringLiteral("字号+5")), [this] {
        if (m_layout.displayFontUp())
            applyFonts();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    own(item(displayFont, QStringLiteral("mnuDisplayFontDown"), QStringLiteral("字号-5")), [this] {
        if (m_layout.displayFontDown())
            applyFonts();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    own(item(displayFont, QStringLiteral("mnuDisplayFontReset"), QStringLiteral("恢复原始字号")), [this] {
        m_layout.displayFontReset();
        applyFonts();
    });
    QMenu *batchFont = fonts->addMenu(QStringLiteral("批量抽取框"));
    own(item(batchFont, QStringLiteral("mnuBatchFontUp"), QStringLiteral("字号+5")), [this] {
        if (m_layout.batchFontUp())
            applyFonts();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    own(item(batchFont, QStringLiteral("mnuBatchFontDown"), QStringLiteral("字号-5")), [this] {
        if (m_layout.batchFontDown())
            applyFonts();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    own(item(batchFont, QStringLiteral("mnuBatchFontReset"), QStringLiteral("恢复原始字号")), [this] {
        m_layout.batchFontReset();
        applyFonts();
    });

    QMenu *align = settings->addMenu(QStringLiteral("文字对齐"));
    m_centreAction = item(align, QStringLiteral("mnuAlignCentre"), QStringLiteral("居中"));
    m_leftAction = item(align, QStringLiteral("mnuAlignLeft"), QStringLiteral("左对齐"));
    for (QAction *action : {m_centreAction, m_leftAction})
        action->setCheckable(true);
    m_centreAction->setChecked(true);
    // Choosing an item marks it (a second choice of a marked item keeps the mark); an older
    // project may set the mark of "居中" alone, without moving the display.
    own(m_centreAction, [this] {
        m_centreAction->setChecked(true);
        m_leftAction->setChecked(false);
        m_layout.alignCentre(MainLayout::toTwips(m_display->display()->width()));
        placeDisplay();
    });
    own(m_leftAction, [this] {
        m_leftAction->setChecked(true);
        m_centreAction->setChecked(false);
        m_layout.alignLeft();
        placeDisplay();
    });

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

void MainWindow::setWindowKindsEnabled(bool enabled)
{
    m_prizeKind->setEnabled(enabled);
    m_multiTextKind->setEnabled(enabled);
}

void MainWindow::chooseKind(DrawSession::Kind kind)
{
    // As a click on the option: the same kind again is no switch, but the option is checked.
    kindOption(kind)->setChecked(true);
}

QRadioButton *MainWindow::kindOption(DrawSession::Kind kind) const
{
    switch (kind) {
    case DrawSession::Kind::Number:
        return m_numberKind;
    case DrawSession::Kind::Text:
        return m_textKind;
    case DrawSession::Kind::Question:
        return m_questionKind;
    case DrawSession::Kind::SeveralFiles:
        break;
    }
    return m_severalFilesKind;
}

void MainWindow::kindChosen(int kind)
{
    // A project load checks the option of the kind it set; that is no switch.
    if (DrawSession::Kind(kind) != m_session.kind())
        m_session.switchKind(DrawSession::Kind(kind));
}

void MainWindow::showKind()
{
    const DrawSession::Kind kind = m_session.kind();
    kindOption(kind)->setChecked(true);
    m_importNames->setVisible(kind == DrawSession::Kind::Text);
    m_importQuestions->setVisible(kind == DrawSession::Kind::Question);
    if (kind == DrawSession::Kind::Number)
        ensureRangeControls();
    m_range->setVisible(kind == DrawSession::Kind::Number);
    m_privacy->setVisible(kind == DrawSession::Kind::Text);
    m_batchFrame->setVisible(kind != DrawSession::Kind::Question && kind != DrawSession::Kind::SeveralFiles);
    if (kind == DrawSession::Kind::Question)
        m_questionFrame->ensureContent();
    m_questionFrame->setVisible(kind == DrawSession::Kind::Question);
    buildFramesInView();
    placeFrames();
}

void MainWindow::showOptions()
{
    m_autoShield->setChecked(m_session.autoShield());
    m_privacy->setChecked(m_session.privacyProtection());
    if (m_protect && m_protect->positions() != m_session.maskPositions())
        m_protect->setPositions(m_session.maskPositions());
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
    for (QRadioButton *kind : {m_numberKind, m_textKind, m_questionKind, m_severalFilesKind})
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

void MainWindow::showAutoHide(bool checked)
{
    m_autoHide->setChecked(checked);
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
    setWindowTitle(MessageMeans::clockTitle(m_context.clock.now()));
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

// --- Layout and view modes -----------------------------------------------------------------

void MainWindow::simpleMode()
{
    setLayoutCaption(MainLayout::kCompactCaption);
    showCompact(MainLayout::kCompactWidth);
    setModeMarks(QStringLiteral("mnuSimpleMode"));
}

void MainWindow::seniorMode()
{
    setLayoutCaption(MainLayout::kExtendedCaption);
    showExtended();
    setModeMarks(QStringLiteral("mnuAdvancedMode"));
}

void MainWindow::toggleLayout()
{
    if (m_layout.toggleCaption() == MainLayout::kCompactCaption) {
        seniorMode();
        return;
    }
    // Back from the button, the strip is a little wider than from the menu.
    setLayoutCaption(MainLayout::kCompactCaption);
    showCompact(MainLayout::kToggleCompactWidth);
    setModeMarks(QStringLiteral("mnuSimpleMode"));
}

void MainWindow::showCompact(double widthTwips)
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    // The sizes are the outer window's, title bar and borders included.
    const QSize frame = frameGeometry().size() - size();
    resize(MainLayout::toPixels(widthTwips) - frame.width(),
           MainLayout::toPixels(MainLayout::kCompactHeight) - frame.height());
}

void MainWindow::showExtended()
{
    if (isVisible())
        showMaximized();
    else
        setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) | Qt::WindowMaximized);
}

void MainWindow::setLayoutCaption(const QString &caption)
{
    m_layout.setToggleCaption(caption);
    m_toggle->setText(caption);
}

void MainWindow::setBatchResultFontSize(double points)
{
    m_layout.setBatchResultPoints(points);
    applyFonts();
}

void MainWindow::setCentreMark(bool marked)
{
    m_centreAction->setChecked(marked);
    m_layout.markCentred(marked);
}

void MainWindow::setModeMarks(const QString &marked)
{
    for (const char *name : {"mnuSimpleMode", "mnuAdvancedMode", "mnuFullScreenMode"}) {
        if (QAction *item = action(QString::fromLatin1(name)))
            item->setChecked(marked == QLatin1String(name));
    }
}

MainLayout::Measures MainWindow::measures() const
{
    MainLayout::Measures measures;
    measures.displayWidth = MainLayout::toTwips(m_display->display()->width());
    measures.shieldCheckWidth = twipWidth(m_autoShield);
    // The routine sets the options 15 twips into each other; a little air keeps them apart.
    measures.hideCheckWidth = twipWidth(m_autoHide) + kOptionGap;
    measures.privacyCheckWidth = twipWidth(m_privacy) + kOptionGap;
    return measures;
}

void MainWindow::relayout()
{
    const QSize outer = frameGeometry().size();
    m_layout.arrange(MainLayout::toTwips(outer.width()), MainLayout::toTwips(outer.height()),
                     windowStateOf(windowState()), measures());
    placeControls();
    keepControlsWhole();
}

void MainWindow::placeControls()
{
    // The kinds and the logo along the top left; the sources in the column left of the box.
    int left = MainLayout::toPixels(120);
    const int topRow = MainLayout::toPixels(120);
    for (QRadioButton *kind :
         {m_numberKind, m_textKind, m_questionKind, m_prizeKind, m_multiTextKind, m_severalFilesKind}) {
        kind->setGeometry(QRect(QPoint(left, topRow), kind->sizeHint()));
        left += kind->sizeHint().width() + MainLayout::toPixels(120);
    }
    m_logo->move(MainLayout::toPixels(120), MainLayout::toPixels(600));
    const int column = MainLayout::toPixels(2880);
    m_importNames->setGeometry(MainLayout::toPixels(120), MainLayout::toPixels(1320), column,
                               MainLayout::toPixels(375));
    m_importQuestions->setGeometry(m_importNames->geometry());
    m_severalFilesFrame->importButton()->setGeometry(m_importNames->geometry());
    placeRange();

    const std::pair<QCheckBox *, double> checks[] = {
        {m_autoShield, m_layout.shieldCheckLeft()},
        {m_autoHide, m_layout.hideCheckLeft()},
        {m_privacy, m_layout.privacyCheckLeft()},
    };
    for (const auto &[check, checkLeft] : checks)
        check->setGeometry(QRect(QPoint(MainLayout::toPixels(checkLeft), topRow), check->sizeHint()));

    m_display->setGeometry(pixels(m_layout.box()));
    placeDisplay();
    m_dragBar->setGeometry(pixels(m_layout.dragBar()));
    m_dragBar->raise();
    m_start->setGeometry(pixels(m_layout.start()));
    m_confirm->setGeometry(pixels(m_layout.confirm()));
    m_toggle->setGeometry(pixels(m_layout.toggle()));
    m_toggle->setText(m_layout.toggleCaption());

    placeFrames();
    constexpr int dividerWidth = 4;
    const int dividerTop = MainLayout::toPixels(m_layout.dividerTop());
    m_divider->setGeometry(MainLayout::toPixels(m_layout.dividerX()) - dividerWidth / 2, dividerTop, dividerWidth,
                           qMax(0, MainLayout::toPixels(m_layout.dividerBottom()) - dividerTop));
    // Controls built now ask for more room.
    if (buildFramesInView())
        placeFrames();
}

void MainWindow::placeFrames()
{
    // A frame is never squeezed below what its controls need: a window too short for them shows
    // their upper part, as the compact strip shows only the frames' tops, instead of crushing
    // every control to a few pixels.
    const std::pair<QWidget *, const MainLayout::Rect &> frames[] = {
        {m_poolPanel, m_layout.listFrame()},
        {m_batchFrame, m_layout.batchFrame()},
        {m_questionFrame, m_layout.questionFrame()},
        {m_severalFilesFrame, m_layout.multiFileFrame()},
    };
    for (const auto &[frame, area] : frames) {
        QRect place = pixels(area);
        place.setHeight(std::max(place.height(), frame->minimumSizeHint().height()));
        frame->setGeometry(place);
    }
}

void MainWindow::keepControlsWhole()
{
    // In twips, as the layout routine counts. Below this size the routine's places would put
    // controls over each other: the options over the kinds, "确定" over the layout button.
    constexpr double gap = 120;
    double kinds = gap;
    for (QRadioButton *kind :
         {m_numberKind, m_textKind, m_questionKind, m_prizeKind, m_multiTextKind, m_severalFilesKind})
        kinds += twipWidth(kind) + gap;
    // The options end 390 twips short of the right edge and overlap their neighbours by 15.
    const double options =
        twipWidth(m_privacy) + twipWidth(m_autoHide) + twipWidth(m_autoShield) + 2 * kOptionGap - 30 + 390;
    // "开始" and "确定" meet 105 twips apart at the box's middle; the layout button ends at its
    // right edge, 305 twips short of the window's.
    const MainLayout::Rect &box = m_layout.box();
    const double halfButtons = 52.5 + std::max(m_layout.start().width, m_layout.confirm().width);
    const double buttons = box.left + 2 * (halfButtons + gap + m_layout.toggle().width) + 305;
    const MainLayout::Rect &start = m_layout.start();
    const int height = menuBar()->sizeHint().height() + MainLayout::toPixels(start.top + start.height) + 4;
    const QSize least(MainLayout::toPixels(std::max(kinds + options, buttons)), height);
    if (minimumSize() != least)
        setMinimumSize(least);
}

void MainWindow::placeRange()
{
    m_range->setGeometry(0, MainLayout::toPixels(1800), MainLayout::toPixels(3120), m_range->sizeHint().height());
}

bool MainWindow::buildFramesInView()
{
    // The compact strip ends just under the top of the frames: the batch frame shows its title
    // there, and its controls, which start below the title and the layout's margin, wait until
    // the window grows to show them, or until completeControls().
    if (m_batchFrame->hasContent() || !m_batchFrame->isVisibleTo(this))
        return false;
    const int controlsTop = m_batchFrame->y() + m_batchFrame->contentsRect().top()
        + m_batchFrame->style()->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, m_batchFrame);
    if (controlsTop >= centralWidget()->height())
        return false;
    m_batchFrame->ensureContent();
    return true;
}

void MainWindow::completeControls()
{
    m_batchFrame->ensureContent();
    m_questionFrame->ensureContent();
    ensureRangeControls();
    placeFrames();
}

void MainWindow::ensureRangeControls()
{
    // Its height comes from its controls: placed again once they exist.
    if (m_range->hasContent())
        return;
    m_range->ensureContent();
    placeRange();
}

void MainWindow::placeDisplay()
{
    const MainLayout::Rect &box = m_layout.box();
    const MainLayout::Rect &display = m_layout.display();
    m_display->display()->move(MainLayout::toPixels(display.left - box.left),
                               MainLayout::toPixels(display.top - box.top));
    MainLayout::Rect question = m_layout.questionText();
    question.left -= box.left;
    question.top -= box.top;
    m_display->questionText()->setGeometry(pixels(question));
}

void MainWindow::applyFonts()
{
    QLabel *label = m_display->display();
    QFont displayFont = label->font();
    displayFont.setPointSizeF(m_layout.displayPoints());
    label->setFont(displayFont);
    label->adjustSize();
    m_layout.displayResized(MainLayout::toTwips(label->width()));
    placeDisplay();

    m_batchFrame->setResultPoints(m_layout.batchResultPoints(), m_layout.awardResultPoints());
}

void MainWindow::barDropped(double dropY, double offset, bool onBar)
{
    if (m_layout.dropBar(dropY, offset, onBar))
        relayout();
    else
        m_dragBar->setGeometry(pixels(m_layout.dragBar()));
}

// --- Events ---------------------------------------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    relayout();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_stripFitted || windowState() != Qt::WindowNoState)
        return;
    m_stripFitted = true;
    const QSize frame = frameGeometry().size() - size();
    if (!frame.isEmpty())
        resize(width(), MainLayout::toPixels(MainLayout::kCompactHeight) - frame.height());
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The layout button's caption follows the window state.
    if (event->type() == QEvent::WindowStateChange)
        relayout();
}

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
