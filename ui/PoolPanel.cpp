/*
 * Builds the group box that shows the session pool's candidate and shield lists as two views in a
 * stack, switched by two radio buttons whose captions carry the counts. Every change to the lists
 * goes through the DrawSession: a double-click moves the clicked row, and the restore-all button
 * and the shield menu both call restoreAllShielded. Row inserts, removals and resets on either
 * model re-caption the tabs and then refit them; a resize refits them too. updateAccess follows
 * the session's accessChanged to enable or disable the lists, the button and the menu.
 */
#include "PoolPanel.h"

#include "DeferredIcon.h"
#include "DrawSession.h"
#include "UniformListView.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

PoolPanel::PoolPanel(DrawSession &session, QWidget *parent)
    : QGroupBox(QStringLiteral("项目"), parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Frame3"));
    auto *listLayout = new QVBoxLayout(this);
    auto *tabRow = new QHBoxLayout;
    auto *tabs = new QButtonGroup(this);
    m_candidateTab = new QRadioButton(this);
    m_candidateTab->setObjectName(QStringLiteral("Option4"));
    m_shieldTab = new QRadioButton(this);
    m_shieldTab->setObjectName(QStringLiteral("Option3"));
    tabs->addButton(m_candidateTab);
    tabs->addButton(m_shieldTab);
    // The candidate tab is checked before the toggled connection further down exists, so no switch
    // fires here; the stack is set to the candidate list explicitly afterwards.
    m_candidateTab->setChecked(true);
    m_restoreAll = new QToolButton(this);
    m_restoreAll->setObjectName(QStringLiteral("Command1"));
    m_restoreAll->setText(QStringLiteral("清除屏蔽名单"));
    m_restoreAll->setToolTip(QStringLiteral("清除屏蔽名单"));
    m_restoreAll->setIcon(DeferredIcon::fromTheme(QString(), QStyle::SP_BrowserReload, style()));
    m_restoreAll->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(m_restoreAll, &QToolButton::clicked, &session, &DrawSession::restoreAllShielded);
    // Side by side while the counts fit the frame's width, else one above the other.
    m_tabs = new QBoxLayout(QBoxLayout::LeftToRight);
    m_tabs->addWidget(m_candidateTab);
    m_tabs->addWidget(m_shieldTab);
    tabRow->addLayout(m_tabs);
    tabRow->addStretch(1);
    tabRow->addWidget(m_restoreAll);
    listLayout->addLayout(tabRow);

    auto *stack = new QStackedWidget(this);
    // The lambda captures by reference and runs only inside the constructor; each view is parented
    // to the stack and added to it, and the view is returned so the caller can keep it.
    auto makeList = [&](const QString &name, const QString &role, const QString &tip, EntryListModel &model) {
        auto *view = new UniformListView(stack);
        view->setObjectName(name);
        view->setAccessibleName(role);
        view->setToolTip(tip);
        view->setAccessibleDescription(tip); // item views do not offer their tool tip to a reader
        // Hovering happens over the viewport, which covers nearly the whole view, so the viewport
        // needs the tip as well as the view.
        view->viewport()->setToolTip(tip);
        view->setModel(&model);
        // Uniform rows let the view lay out a million entries without measuring each, and take
        // one out without laying out the rest again.
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, QColor(255, 255, 192));
        view->setPalette(palette);
        stack->addWidget(view);
        return view;
    };
    DrawPool &pool = session.pool();
    m_candidates = makeList(QStringLiteral("List1"), QStringLiteral("候选列表"),
                            QStringLiteral("双击要屏蔽的姓名或题号即可把名字放到屏蔽列表"), pool.candidates());
    m_shields = makeList(QStringLiteral("List2"), QStringLiteral("屏蔽列表"),
                         QStringLiteral("右键有菜单哦,双击要候选的姓名或题号即可把名字放到候选列表"), pool.shields());
    // The row from the view goes straight to the session, so the view must show the pool's model
    // with no proxy in between, or the row numbers would not match.
    connect(m_candidates, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { m_session.shieldAt(index.row()); });
    connect(m_shields, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { m_session.unshieldAt(index.row()); });
    m_shieldMenu = new QMenu(this);
    m_shieldMenu->setObjectName(QStringLiteral("mnuShieldList"));
    QAction *clearShield = m_shieldMenu->addAction(QStringLiteral("清除屏蔽菜单"));
    clearShield->setObjectName(QStringLiteral("actClearShield"));
    connect(clearShield, &QAction::triggered, &session, &DrawSession::restoreAllShielded);
    m_shields->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_shields, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // popup(), not exec(): the draw's timers keep running while the menu is open.
        m_shieldMenu->popup(m_shields->viewport()->mapToGlobal(pos));
    });
    // The two buttons are in an exclusive group, so checking the shield tab unchecks the candidate
    // tab and this one handler sees false; that is why one connection covers both tabs.
    connect(m_candidateTab, &QRadioButton::toggled, this,
            [stack, this](bool on) { stack->setCurrentWidget(on ? m_candidates : m_shields); });
    stack->setCurrentWidget(m_candidates);
    listLayout->addWidget(stack, 1);

    // Only row inserts, removals and resets are followed, so the captions change only when one of
    // these signals reports a change in the number of entries.
    for (EntryListModel *model : {&pool.candidates(), &pool.shields()}) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &PoolPanel::refreshCounters);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &PoolPanel::refreshCounters);
        connect(model, &QAbstractItemModel::modelReset, this, &PoolPanel::refreshCounters);
    }
    connect(&session, &DrawSession::accessChanged, this, &PoolPanel::updateAccess);
    // Captions and enabled states are set once here, because the signals above only report later
    // changes.
    refreshCounters();
    updateAccess();
}

void PoolPanel::refreshCounters()
{
    m_candidateTab->setText(QStringLiteral("候选:(%1)").arg(m_session.pool().candidates().count()));
    m_shieldTab->setText(QStringLiteral("屏蔽:%1人").arg(m_session.pool().shields().count()));
    // The captions' new text changes their size hints, so the row is fitted again after every
    // count.
    fitTabs();
}

void PoolPanel::resizeEvent(QResizeEvent *event)
{
    // The base class runs first, so that contentsRect below already has the new size.
    QGroupBox::resizeEvent(event);
    fitTabs();
}

void PoolPanel::fitTabs()
{
    // The frame keeps its width whatever the window's; a caption cut at "候选:(28000" would
    // hide the very count it is there for.
    const QMargins margins = layout()->contentsMargins();
    const int room = contentsRect().width() - margins.left() - margins.right();
    // The style may report a negative spacing when it leaves the spacing to each widget; qMax
    // turns that into 0.
    const int spacing = qMax(0, style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this));
    // For example, tabs of 90 and 80 pixels, a 30-pixel button and a spacing of 6 need 218 pixels;
    // with a room of 200 the tabs go one above the other.
    const int across = m_candidateTab->sizeHint().width() + m_shieldTab->sizeHint().width()
        + m_restoreAll->sizeHint().width() + 3 * spacing;
    const auto direction = across <= room ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // The direction is set only when it differs, so a resize that changes nothing does not lay the
    // row out again.
    if (m_tabs->direction() != direction)
        m_tabs->setDirection(direction);
}

void PoolPanel::updateAccess()
{
    // The lock freezes the lists; restoring all stays available. A run owns both.
    m_candidates->setEnabled(!m_session.locked());
    m_shields->setEnabled(!m_session.locked());
    // The button and the menu actions follow unattended(), not locked(), so under a lock alone
    // they stay usable while the lists are frozen.
    m_restoreAll->setEnabled(!m_session.unattended());
    for (QAction *action : m_shieldMenu->actions())
        action->setEnabled(!m_session.unattended());
}
