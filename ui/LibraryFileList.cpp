/*
 * Shows a caption and a QListWidget that mirrors the files of a LibraryFolder. Every filesChanged
 * from the folder makes relist refill the list, and relist then emits relisted. In Select mode a
 * change of selection emits selected; in Tick mode each entry has a checkbox, and a tick change
 * emits ticksChanged. m_filling keeps either signal quiet while the list is being refilled. copyIn
 * and deleteChosen act through the folder, and the folder's signal updates the list.
 */
#include "LibraryFileList.h"

#include "AppContext.h"
#include "LibraryFolder.h"
#include "MessageMeans.h"
#include "Platform.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

LibraryFileList::LibraryFileList(AppContext &context, LibraryFolder &folder, Choice choice, Texts texts,
                                 QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_folder(folder)
    , m_choice(choice)
    , m_texts(std::move(texts))
{
    auto *caption = new QLabel(m_texts.caption, this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setAccessibleName(m_texts.caption);
    caption->setBuddy(m_list);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(m_list);

    if (m_choice == Choice::Select) {
        // Reading follows the selection, not the current row: keyboard focus alone makes the
        // first entry current without selecting it, which must neither read it nor ask for one.
        connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
            const QString entry = chosen();
            if (!m_filling && !entry.isEmpty())
                emit selected(entry);
        });
    } else {
        // itemChanged fires for any change to an item, a check state included.
        connect(m_list, &QListWidget::itemChanged, this, [this] {
            if (!m_filling)
                emit ticksChanged();
        });
    }
    connect(&m_folder, &LibraryFolder::filesChanged, this, &LibraryFileList::relist);
}

LibraryFileList::~LibraryFileList() = default;

void LibraryFileList::relist()
{
    // Clearing the list and adding items both emit selection and item signals; m_filling silences
    // them, so refilling the list reads and ticks nothing.
    m_filling = true;
    m_list->clear();
    for (const QString &file : m_folder.files()) {
        auto *item = new QListWidgetItem(file, m_list);
        // Tick entries get a checkbox by setting the check state explicitly.
        if (m_choice == Choice::Tick) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    m_filling = false;
    emit relisted();
}

// In Tick mode the first ticked entry in list order counts: ticks on rows 2 and 5 give row 2's
// name.
QString LibraryFileList::chosen() const
{
    if (m_choice == Choice::Tick) {
        const QStringList files = ticked();
        return files.isEmpty() ? QString() : files.first();
    }
    const QList<QListWidgetItem *> selection = m_list->selectedItems();
    return selection.isEmpty() ? QString() : selection.first()->text();
}

QStringList LibraryFileList::ticked() const
{
    QStringList files;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem *item = m_list->item(row);
        if (item->checkState() == Qt::Checked)
            files.append(item->text());
    }
    return files;
}

void LibraryFileList::choose(const QString &entry)
{
    // Only an exact match counts; an unknown entry changes nothing.
    const QList<QListWidgetItem *> items = m_list->findItems(entry, Qt::MatchExactly);
    if (items.isEmpty())
        return;
    // Ticking emits itemChanged, and so ticksChanged. setCurrentItem also selects the item, so
    // selected follows and the owner reads the entry.
    if (m_choice == Choice::Tick)
        items.first()->setCheckState(Qt::Checked);
    else
        m_list->setCurrentItem(items.first());
    m_list->scrollToItem(items.first());
}

QString LibraryFileList::chosenOrWarn() const
{
    const QString entry = chosen();
    if (entry.isEmpty())
        m_context.messages.warning(m_texts.chooseFirst);
    return entry;
}

void LibraryFileList::copyIn()
{
    // An empty path means the dialog was cancelled.
    const QString source =
        m_context.platform.dialogs->openFile(this, m_texts.dialogTitle, m_folder.folder(), m_texts.filter);
    if (source.isEmpty())
        return;
    // The question is asked only when a text for it is set and the folder reports that the copy
    // would replace a file. Answering No stops the copy.
    if (!m_texts.replaceQuestion.isEmpty() && m_folder.wouldReplace(source)
        && !m_context.messages.question(m_texts.replaceQuestion + QStringLiteral("\r\n")
                                        + QFileInfo(source).fileName()))
        return;
    const LibraryFolder::CopyResult copied = m_folder.copyIn(source);
    // The busy notice is hidden so the error report is not left behind it.
    if (copied.outcome == LibraryFolder::CopyOutcome::Failed) {
        m_context.messages.busyHide();
        m_context.messages.warning(
            MessageMeans::errorReport(m_texts.copyFailedHead, source, copied.errorCode, copied.error));
        return;
    }
    // A library file of the same name that was kept is chosen as well: it is what the operator
    // now finds under that name.
    choose(QFileInfo(source).fileName());
    // The notice follows only the Copied outcome; any other outcome is still chosen but not
    // announced.
    if (copied.outcome == LibraryFolder::CopyOutcome::Copied && !m_texts.copiedNotice.isEmpty())
        m_context.messages.information(m_texts.copiedNotice);
}

void LibraryFileList::deleteChosen()
{
    const QString entry = chosenOrWarn();
    if (entry.isEmpty())
        return;
    if (!m_context.messages.question(QStringLiteral("你确定要删除以下文件吗?\r\n") + entry))
        return;
    // remove fills this text when it fails, and the warning shows it.
    QString error;
    if (!m_folder.remove(entry, &error))
        m_context.messages.warning(QStringLiteral("删除文件时发生错误:") + error);
}
