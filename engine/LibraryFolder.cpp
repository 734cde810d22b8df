/*
 * Lists, copies into and deletes from one folder, emitting filesChanged() after each change and
 * after a copy that finds the file already there. The lister decides what counts as a document.
 * The SameName rule fixed at construction decides whether copyIn() leaves a file of the same name
 * in place or writes over it.
 */
#include "LibraryFolder.h"

#include "FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Copies `source` to `target` in one step, so an existing target is either replaced whole or
// left as it was.
bool copyReplacing(const QString &source, const QString &target, QString *error)
{
    // The whole source is read into memory, up to FileUtil::kWorkbookLimit, before anything is
    // written to the target.
    const FileUtil::ReadResult in = FileUtil::readFile(source, FileUtil::kWorkbookLimit);
    if (!in.ok) {
        *error = in.error;
        return false;
    }
    const FileUtil::Result out = FileUtil::writeFile(target, in.bytes);
    if (!out.ok)
        *error = out.error;
    return out.ok;
}

} // namespace

LibraryFolder::LibraryFolder(const QString &folder, Lister lister, SameName sameName, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_lister(std::move(lister))
    , m_sameName(sameName)
{ }

LibraryFolder::~LibraryFolder() = default;

QStringList LibraryFolder::files() const
{
    return m_lister(m_folder);
}

QString LibraryFolder::pathOf(const QString &entry) const
{
    return QDir(m_folder).filePath(entry);
}

bool LibraryFolder::wouldReplace(const QString &sourcePath) const
{
    const QFileInfo source(sourcePath);
    const QFileInfo target(pathOf(source.fileName()));
    // The same canonical path means the source is the library's own file, so nothing would be
    // replaced.
    return target.exists() && target.canonicalFilePath() != source.canonicalFilePath();
}

LibraryFolder::CopyResult LibraryFolder::copyIn(const QString &sourcePath)
{
    const QFileInfo source(sourcePath);
    const QString target = pathOf(source.fileName());
    const QFileInfo targetInfo(target);
    // The signal is still sent, so that views list the folder again even when nothing was copied.
    if (targetInfo.exists()
        && (m_sameName == SameName::Keep || targetInfo.canonicalFilePath() == source.canonicalFilePath())) {
        emit filesChanged();
        return {CopyOutcome::AlreadyThere, 0, QString()};
    }
    if (m_sameName == SameName::Keep) {
        QFile in(sourcePath);
        // A file of that name was ruled out above, so QFile::copy() has no existing file in its
        // way.
        if (!in.copy(target))
            return {CopyOutcome::Failed, int(in.error()), in.errorString()};
    } else {
        QString error;
        // The folder is made again in case it has gone. Both failures report error code 1.
        if (!QDir().mkpath(m_folder) || !copyReplacing(sourcePath, target, &error))
            return {CopyOutcome::Failed, 1, error};
    }
    emit filesChanged();
    return {CopyOutcome::Copied, 0, QString()};
}

bool LibraryFolder::remove(const QString &entry, QString *error)
{
    QFile file(pathOf(entry));
    // A file that is already gone counts as removed, and the views are still told.
    if (file.exists() && !file.remove()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    emit filesChanged();
    return true;
}

void LibraryFolder::announceChange()
{
    emit filesChanged();
}
