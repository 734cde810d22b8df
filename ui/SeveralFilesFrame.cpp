/*
 * Presents the several-files draw in the main window. The constructor creates the MultiFileDraw,
 * which this frame parents and so owns, and an import button that sits outside the frame; it then
 * follows the session's draw kind and access. The inner controls are built only the first time the
 * kind becomes SeveralFiles, so until then m_perLine, m_table and m_result are null and the show
 * slots return early. Typed inputs flow into the draw, and its inputsChanged writes them back only
 * where they differ. Run text is appended piece by piece.
 */
#include "SeveralFilesFrame.h"

#include "AppContext.h"
#include "DrawSession.h"
#include "MessageMeans.h"
#include "MultiFileDraw.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace {
// Line ends in the run's text are replaced with "\n" before they reach the plain-text box.
const QString kCrLf = QStringLiteral("\r\n");

// Builds a line edit that starts at "1" and a caption whose buddy is that edit, and appends both
// to row; the parent widget owns them.
QLineEdit *labelledEdit(const QString &name, const QString &label, QWidget *parent, QHBoxLayout *row)
{
    auto *edit = new QLineEdit(QStringLiteral("1"), parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    auto *caption = new QLabel(label, parent);
    caption->setBuddy(edit);
    row->addWidget(caption);
    row->addWidget(edit);
    return edit;
}
} // namespace

SeveralFilesFrame::SeveralFilesFrame(AppContext &context, DrawSession &session, QWidget *parent)
    : QGroupBox(QStringLiteral("批量抽取"), parent)
    , m_context(context)
    , m_session(session)
    , m_draw(new MultiFileDraw(session, context.random, context.clock, this))
{
    setObjectName(QStringLiteral("Frame6"));
    // Parented beside the frame; the main window places it among its buttons.
    m_import = new QPushButton(QStringLiteral("导入多个姓名文件"), parentWidget() ? parentWidget() : this);
    m_import->setObjectName(QStringLiteral("Command13"));
    m_import->setAccessibleName(m_import->text());
    // Reuses importRequested, the same signal startRun emits when the table is empty, so both
    // paths open one import.
    connect(m_import, &QPushButton::clicked, this, &SeveralFilesFrame::importRequested);

    connect(m_draw, &MultiFileDraw::inputsChanged, this, &SeveralFilesFrame::showInputs);
    connect(&m_draw->run(), &MultiFileRun::textChanged, this, &SeveralFilesFrame::showText);
    connect(&session, &DrawSession::kindChanged, this, &SeveralFilesFrame::showKind);
    connect(&session, &DrawSession::accessChanged, this, &SeveralFilesFrame::updateAccess);
    // The session signals report only later changes, so the frame matches the current kind and
    // access once here.
    showKind();
    updateAccess();
}

void SeveralFilesFrame::ensureContent()
{
    // The frame shows in its own draw kind only; its controls are built when it first does, so
    // the main window's first frame does not wait for them.
    if (m_table)
        return;
    buildControls();
    connect(m_start, &QPushButton::clicked, this, &SeveralFilesFrame::startRun);
    // Each keystroke goes to the draw, which decides canStart and, through canStartChanged,
    // enables or disables "开始抽取".
    connect(m_perLine, &QLineEdit::textChanged, m_draw, &MultiFileDraw::setPerLineText);
    connect(m_rollingTime, &QLineEdit::textChanged, m_draw, &MultiFileDraw::setRollingTimeText);
    connect(m_draw, &MultiFileDraw::canStartChanged, m_start, &QPushButton::setEnabled);
    connect(&m_draw->run(), &MultiFileRun::progressChanged, m_progress, &QProgressBar::setValue);
    // The draw may already hold rows or run state from before the frame was first shown; these
    // calls pull them in, because the connections above report only later changes.
    m_start->setEnabled(m_draw->canStart());
    m_progress->setValue(m_draw->run().progress());
    showInputs();
    showText();
    // Repeated because m_table now exists and must take the current access.
    updateAccess();
}

SeveralFilesFrame::~SeveralFilesFrame() = default;

// Grid: row 0 holds the inputs across both columns, row 1 splits the result and the table 7:2 and
// takes all spare height, and row 2 holds the progress bar.
void SeveralFilesFrame::buildControls()
{
    auto *grid = new QGridLayout(this);
    auto *inputs = new QHBoxLayout;
    m_perLine = labelledEdit(QStringLiteral("Text19"), QStringLiteral("每行个数:"), this, inputs);
    m_rollingTime =
        labelledEdit(QStringLiteral("Text20"), QStringLiteral("姓名滚动时间(秒):     (输入0为瞬间)"), this, inputs);
    m_start = new QPushButton(QStringLiteral("开始抽取"), this);
    m_start->setObjectName(QStringLiteral("Command14"));
    m_start->setAccessibleName(m_start->text());
    inputs->addWidget(m_start);
    inputs->addStretch(1);
    grid->addLayout(inputs, 0, 0, 1, 2);

    m_result = new QPlainTextEdit(this);
    m_result->setObjectName(QStringLiteral("Text21"));
    m_result->setAccessibleName(QStringLiteral("多文件抽取结果"));
    m_result->setReadOnly(true);
    m_result->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = m_result->palette();
    palette.setColor(QPalette::Base, QColor(0x80, 0xFF, 0x80));
    palette.setColor(QPalette::Text, Qt::blue);
    m_result->setPalette(palette);
    QFont font = m_result->font();
    font.setPointSizeF(15.75);
    m_result->setFont(font);
    grid->addWidget(m_result, 1, 0);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("G3"));
    m_table->setAccessibleName(QStringLiteral("文件名 数量"));
    // The view edits the draw's own table model, so typed counts land in the draw directly.
    m_table->setModel(&m_draw->table());
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The counts are typed straight into their cells.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid->addWidget(m_table, 1, 1);
    grid->setColumnStretch(0, 7);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(1, 1);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Bar2"));
    m_progress->setAccessibleName(QStringLiteral("进度"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    grid->addWidget(m_progress, 2, 0, 1, 2);
}

// On success nothing more happens. Every error shows its warning; NoFiles also asks for the import
// window, PerLineNotPositive moves focus to the per-line box, and any other error only warns.
void SeveralFilesFrame::startRun()
{
    const MultiFileRun::Error error = m_draw->start();
    if (error == MultiFileRun::Error::None)
        return;
    m_context.messages.warning(MultiFileRun::warningText(error));
    if (error == MultiFileRun::Error::NoFiles)
        emit importRequested();
    else if (error == MultiFileRun::Error::PerLineNotPositive)
        m_perLine->setFocus(Qt::OtherFocusReason);
}

void SeveralFilesFrame::showKind()
{
    const bool shown = m_session.kind() == DrawSession::Kind::SeveralFiles;
    // Builds the controls before the frame becomes visible, so it is laid out with them from its
    // first show.
    if (shown)
        ensureContent();
    setVisible(shown);
    // The import button lives outside the frame, so it is hidden and shown with it.
    m_import->setVisible(shown);
}

void SeveralFilesFrame::updateAccess()
{
    // An import during a run would replace the lists the run draws from. The candidate-list
    // lock leaves this import alone: it freezes only the single-file and question imports.
    m_import->setEnabled(!m_session.unattended());
    // The counts are read once, at the start; the run keeps the table as it was.
    if (m_table)
        m_table->setEnabled(!m_session.unattended());
}

void SeveralFilesFrame::showInputs()
{
    if (!m_perLine)
        return;
    // setText would emit textChanged and send the same text back into the draw, moving the cursor;
    // writing only a differing value breaks that loop.
    if (m_perLine->text() != m_draw->perLineText())
        m_perLine->setText(m_draw->perLineText());
    if (m_rollingTime->text() != m_draw->rollingTimeText())
        m_rollingTime->setText(m_draw->rollingTimeText());
}

void SeveralFilesFrame::showText()
{
    if (!m_result)
        return;
    // Only what was appended goes in, so the box does not lay the whole text out at every result.
    const QString &text = m_draw->run().text();
    // For example, with "A\r\n" shown and a new text of "A\r\nB\r\n", only "B\n" is inserted. If
    // nothing is shown yet, or the text no longer starts with what was shown (a new run), the
    // whole text replaces the box.
    if (!m_shownText.isEmpty() && text.startsWith(m_shownText)) {
        QTextCursor cursor = m_result->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text.mid(m_shownText.size()).replace(kCrLf, QStringLiteral("\n")));
    } else {
        // A copy is made because replace changes its string in place and text is a const
        // reference.
        m_result->setPlainText(QString(text).replace(kCrLf, QStringLiteral("\n")));
    }
    // Kept with its CR LF line ends, so the next prefix test compares like with like.
    m_shownText = text;
    m_result->moveCursor(QTextCursor::End);
    m_result->ensureCursorVisible();
}
