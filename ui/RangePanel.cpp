/*
 * Shows the session's range as three text fields and a confirm button, built the first time
 * ensureContent runs. Edits go into the session through setRangeFields. The session's rangeChanged
 * signal comes back through showFields with the fields' signals blocked, and accessChanged enables
 * or disables the button.
 */
#include "RangePanel.h"

#include "DrawSession.h"
#include "NumberRange.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

RangePanel::RangePanel(DrawSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("rangeInputs"));
    connect(&session, &DrawSession::rangeChanged, this, &RangePanel::showFields);
    connect(&session, &DrawSession::accessChanged, this, &RangePanel::updateAccess);
}

void RangePanel::ensureContent()
{
    // The start field stands for the whole panel: once it exists, later calls do nothing, and
    // hasContent checks the same pointer.
    if (m_start)
        return;
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QFont bracketFont = font();
    bracketFont.setPointSize(20);
    auto *open = new QLabel(QStringLiteral("("), this);
    open->setFont(bracketFont);
    m_start = new QLineEdit(this);
    m_start->setObjectName(QStringLiteral("txtsz"));
    m_start->setAccessibleName(QStringLiteral("起始数字"));
    auto *to = new QLabel(QStringLiteral("到"), this);
    m_end = new QLineEdit(this);
    m_end->setObjectName(QStringLiteral("Text1"));
    m_end->setAccessibleName(QStringLiteral("结束数字"));
    auto *close = new QLabel(QStringLiteral(")"), this);
    close->setFont(bracketFont);
    auto *stepLabel = new QLabel(QStringLiteral("步长:"), this);
    m_step = new QLineEdit(this);
    m_step->setObjectName(QStringLiteral("Text10"));
    m_step->setAccessibleName(stepLabel->text());
    stepLabel->setBuddy(m_step);
    m_confirmRange = new QPushButton(QStringLiteral("确定范围"), this);
    m_confirmRange->setObjectName(QStringLiteral("szfw"));
    for (QLineEdit *field : {m_start, m_end, m_step})
        field->setMaximumWidth(90);
    // The step may be negative or a fraction; only start and end take digits alone.
    m_start->installEventFilter(this);
    m_end->installEventFilter(this);
    layout->addWidget(open);
    layout->addWidget(m_start);
    layout->addWidget(to);
    layout->addWidget(m_end);
    layout->addWidget(close);
    layout->addWidget(stepLabel);
    layout->addWidget(m_step);
    layout->addWidget(m_confirmRange);

    showFields();
    for (QLineEdit *field : {m_start, m_end, m_step})
        connect(field, &QLineEdit::textChanged, this, &RangePanel::fieldsEdited);
    // The session is the connection's context, so a click reaches loadRange only while the session
    // exists.
    connect(m_confirmRange, &QPushButton::clicked, &m_session, [this] { m_session.loadRange(); });
    // Access changes signalled before the controls existed found no button, so the state is read
    // once here.
    updateAccess();
}

void RangePanel::showFields()
{
    // Before ensureContent runs there are no fields; they take the session's range when they are
    // built.
    if (!m_start)
        return;
    // Only what differs is set, so the caret of the field being typed in stays where it is. The
    // fields are not read back meanwhile: a range set as a whole (a project load) would otherwise
    // lose its later fields to the earlier field's change.
    const QSignalBlocker startBlocker(m_start);
    const QSignalBlocker endBlocker(m_end);
    const QSignalBlocker stepBlocker(m_step);
    if (m_start->text() != m_session.rangeStart())
        m_start->setText(m_session.rangeStart());
    if (m_end->text() != m_session.rangeEnd())
        m_end->setText(m_session.rangeEnd());
    if (m_step->text() != m_session.rangeStep())
        m_step->setText(m_session.rangeStep());
}

void RangePanel::fieldsEdited()
{
    // Every change in any field sends all three texts, so the session gets the range as a set.
    m_session.setRangeFields(m_start->text(), m_end->text(), m_step->text());
}

void RangePanel::updateAccess()
{
    if (!m_confirmRange)
        return;
    // The button is off while the session is locked or unattended; the fields stay editable either
    // way.
    m_confirmRange->setEnabled(!m_session.locked() && !m_session.unattended());
}

bool RangePanel::eventFilter(QObject *watched, QEvent *event)
{
    // A key press whose text keyAllowed refuses is swallowed by returning true, so it never
    // reaches the field. Other events pass on. Only start and end have this filter.
    if (event->type() == QEvent::KeyPress && !NumberRange::keyAllowed(static_cast<QKeyEvent *>(event)->text()))
        return true;
    return QWidget::eventFilter(watched, event);
}
