/*
 * Edits one text name file in an unwrapped text box: openfile loads a file or starts an empty one,
 * save writes it back, and closeEvent offers to save unsaved changes. m_change records the
 * operator's edits, while m_loading is raised around every change the code makes itself, so the
 * textChanged handler does not count those. m_savepath holds the file the text came from or was
 * last saved to, and an empty path makes save ask for a name. A successful save hides the window
 * and emits saved with the path.
 */
#include "TextEditorWindow.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "MessageMeans.h"
#include "NameFile.h"
#include "NameLibrary.h"
#include "Platform.h"
#include "TextCodec.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

TextEditorWindow::TextEditorWindow(AppContext &context, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Frmtextedit"));
    setWindowTitle(QStringLiteral("文本编辑器"));

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setAccessibleName(QStringLiteral("文本"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(m_text);

    QAction *saveAction = menuBar()->addAction(QStringLiteral("保存"));
    saveAction->setObjectName(QStringLiteral("mnuSave"));
    connect(saveAction, &QAction::triggered, this, [this] { save(); });

    // Loading and clearing run with m_loading set, so only typing or pasting marks the text as
    // changed.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_change = true;
    });
    resize(480, 520);
}

QString TextEditorWindow::text() const
{
    // The raw text: toPlainText() would turn no-break spaces, which the readers keep as part of
    // a name, into plain spaces. Lines end in CR LF in the file and the program's text.
    QString raw = m_text->document()->toRawText();
    // The document separates its lines with U+2029; each one becomes CR LF, so the lines "a" and
    // "b" come out as "a\r\nb".
    raw.replace(QChar::ParagraphSeparator, kCrLf);
    return raw;
}

void TextEditorWindow::reset()
{
    m_loading = true;
    m_text->clear();
    m_loading = false;
    m_change = false;
    m_savepath.clear();
}

bool TextEditorWindow::openfile(const QString &filename)
{
    // Any earlier text and path are dropped first, so a refused or unreadable file leaves the
    // editor empty, without a path and not shown.
    reset();
    if (!filename.isEmpty()) {
        if (!NameLibrary::holdsText(filename)) {
            m_context.messages.warning(NameLibrary::workbookNotEditableMessage());
            return false;
        }
        const TextCodec::ReadResult file = TextCodec::readFile(filename);
        if (!file.ok) {
            m_context.messages.warning(QStringLiteral("打开文件时发生错误:") + file.error + kCrLf
                                       + QStringLiteral("请重新操作!"));
            return false;
        }
        QString shown;
        const QStringList lines = TextCodec::splitLines(file.text);
        // Lines are joined with a bare line feed for the widget, one after every line including
        // the last; text() turns the line breaks back into CR LF.
        for (const QString &line : lines)
            shown += line + u'\n';
        m_loading = true;
        m_text->setPlainText(shown);
        m_loading = false;
        m_savepath = filename;
    }
    m_text->moveCursor(QTextCursor::End);
    m_change = false;
    show();
    raise();
    activateWindow();
    return true;
}

TextEditorWindow::SaveOutcome TextEditorWindow::save()
{
    if (!m_change)
        return SaveOutcome::NothingToSave;
    QString path = m_savepath;
    if (path.isEmpty()) {
        path = m_context.platform.dialogs->saveFile(this, QStringLiteral("保存"), m_context.paths.nameFolder(),
                                                    QStringLiteral("姓名文件(*.txt)"));
        if (path.isEmpty())
            return SaveOutcome::Cancelled;
        // A name typed without an extension gets one, so "list" becomes "list.txt"; a name with
        // another extension is kept as typed and checked below.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".txt");
    }
    // The check covers a path chosen in the dialog as well as the path the file was opened from.
    if (!NameLibrary::holdsText(path)) {
        m_context.messages.warning(NameLibrary::textOverWorkbookMessage() + kCrLf + QStringLiteral("请重新操作!"));
        return SaveOutcome::Failed;
    }
    // The checked writer: a failed save leaves the earlier file whole and says why in Chinese.
    const FileUtil::Result written = NameFile::saveText(path, text());
    if (!written.ok) {
        m_context.messages.warning(NameFile::saveFailedText(written));
        return SaveOutcome::Failed;
    }
    m_savepath = path;
    m_context.messages.information(QStringLiteral("保存文件成功!"));
    hide();
    emit saved(path);
    return SaveOutcome::Saved;
}

void TextEditorWindow::closeEvent(QCloseEvent *event)
{
    // Only a visible editor with unsaved changes asks; answering no falls through to reset and
    // throws the changes away.
    if (m_change && isVisible() && m_context.messages.question(QStringLiteral("你已修改姓名文件,需要保存文件吗?"))) {
        const SaveOutcome outcome = save();
        if (outcome == SaveOutcome::Cancelled || outcome == SaveOutcome::Failed) {
            // Closing now would throw the operator's text away.
            event->ignore();
            return;
        }
    }
    // Clearing the text and path on close lets the next openfile start from an empty editor.
    reset();
    event->accept();
}
