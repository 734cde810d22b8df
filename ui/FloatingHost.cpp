/*
 * Builds the hidden host window that owns the floating window's popup menu and the roll speed
 * slider. The three menu actions only forward to signals. Moving the slider retitles the window
 * with the new value and emits rollIntervalChanged in milliseconds.
 */
#include "FloatingHost.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSlider>

FloatingHost::FloatingHost(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form9"));
    // The caption names the slowest speed until the slider first moves.
    setWindowTitle(QStringLiteral("滚动速度设置(数值越小,滚动速度越快,目前是:250ms)"));

    m_menu = new QMenu(QStringLiteral("悬浮窗"), this);
    m_menu->setObjectName(QStringLiteral("mnuFloat"));
    QAction *settings = m_menu->addAction(QStringLiteral("悬浮窗设置"));
    settings->setObjectName(QStringLiteral("mnuFloatSet"));
    QAction *help = m_menu->addAction(QStringLiteral("操作说明"));
    help->setObjectName(QStringLiteral("mnuFloatHelp"));
    m_menu->addSeparator();
    QAction *exit = m_menu->addAction(QStringLiteral("退出悬浮框模式"));
    exit->setObjectName(QStringLiteral("mnuFloatExit"));
    connect(settings, &QAction::triggered, this, &FloatingHost::settingsRequested);
    connect(help, &QAction::triggered, this, &FloatingHost::instructionsRequested);
    connect(exit, &QAction::triggered, this, &FloatingHost::exitRequested);

    auto *row = new QHBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("滚动速度:"), this);
    m_speed = new QSlider(Qt::Horizontal, this);
    m_speed->setObjectName(QStringLiteral("Slider1"));
    m_speed->setAccessibleName(QStringLiteral("滚动速度:"));
    m_speed->setRange(10, 250);
    // Set before the valueChanged connection below, so this first value neither retitles the
    // window nor emits rollIntervalChanged.
    m_speed->setValue(10);
    label->setBuddy(m_speed);
    row->addWidget(label);
    row->addWidget(m_speed);
    connect(m_speed, &QSlider::valueChanged, this, [this](int value) {
        setWindowTitle(QStringLiteral("滚动速度设置(数值越小,滚动速度越快,目前是:%1ms)").arg(value));
        emit rollIntervalChanged(value);
    });
}

FloatingHost::~FloatingHost() = default;

void FloatingHost::popupMenu(const QPoint &globalPosition)
{
    m_menu->popup(globalPosition);
}

int FloatingHost::rollInterval() const
{
    return m_speed->value();
}

// A value different from the slider's goes through valueChanged, so the title and the signal
// follow. QSlider clamps values outside 10 to 250 and emits nothing when the value is unchanged.
void FloatingHost::setRollInterval(int milliseconds)
{
    m_speed->setValue(milliseconds);
}
