#include "LibraryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Copies `source` to `target` through a temporary file beside it, so an existing target is
// either replaced whole or left as it was.
bool copyReplacing(const QString &source, const QString &target, QString *error)
{
    const QString temporary = target + QStringLiteral(".part");
    QFile::remove(temporary);
    QFile in(source);
    if (!in.copy(temporary)) {
        *error = in.errorString();
        return false;
    }
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        QFile::remove(temporary);
        *error = QStringLiteral("无法替换已有的文件");
        return false;
    }
    QFile copied(temporary);
    if (!copied.rename(target)) {
        *error = copied.errorString();
        QFile::remove(temporary);
        return false;
    }
    return true;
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
    return target.exists() && target.canonicalFilePath() != source.canonicalFilePath();
}

LibraryFolder::CopyResult LibraryFolder::copyIn(const QString &sourcePath)
{
    const QFileInfo source(sourcePath);
    const QString target = pathOf(source.fileName());
    const QFileInfo targetInfo(target);
    if (targetInfo.exists()
        && (m_sameName == SameName::Keep || targetInfo.canonicalFilePath() == source.canonicalFilePath())) {
        emit filesChanged();
        return {CopyOutcome::AlreadyThere, 0, QString()};
    }
    if (m_sameName == SameName::Keep) {
        QFile in(sourcePath);
        if (!in.copy(target))
            return {CopyOutcome::Failed, int(in.error()), in.errorString()};
    } else {
        QString error;
        if (!QDir().mkpath(m_folder) || !copyReplacing(sourcePath, target, &error))
            return {CopyOutcome::Failed, 1, error};
    }
    emit filesChanged();
    return {CopyOutcome::Copied, 0, QString()};
}

bool LibraryFolder::remove(const QString &entry, QString *error)
{
    QFile file(pathOf(entry));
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
