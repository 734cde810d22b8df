/*
 * Maps prize-list names and photo entries to files inside one folder, and creates, removes and
 * imports files there. resolveInside is the gate for paths built from outside text: prizeFilePath
 * and photoPath are it, and prizeFiles, readPrizeFile, removeFile and importFile pass names
 * through it before using a file. createFile and importPhotos accept only plain names with no
 * folder part. Writes use QFile with NewOnly or QSaveFile, so an existing file is either left
 * alone or replaced whole. The only state is the folder path, and every call resolves again.
 */
#include "PrizeFolder.h"

#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString kSuffix = QStringLiteral(".txt");

#ifdef Q_OS_WIN
// The prefix test in resolveInside follows the file system's case rule, so on Windows "C:/Prizes"
// and "c:/prizes/a.txt" still match.
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// Entries written on Windows separate sub-folders with "\"; both separators mean the same here.
QString relativeForm(const QString &text)
{
    QString relative = text;
    relative.replace(u'\\', u'/');
    return relative;
}

// Rejects names that would reach another folder or drive, such as "a/b", "a\b", "..", "C:x", or a
// name holding NUL.
bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() == 0)
            return false;
    }
    return true;
}
} // namespace

PrizeFolder::PrizeFolder(const QString &folder)
    : m_folder(folder)
{ }

std::optional<QString> PrizeFolder::resolveInside(const QString &text) const
{
    // Backslashes become slashes first, so "\x" is caught as absolute just like "/x", and "C:/x"
    // is caught by isAbsolutePath.
    const QString relative = relativeForm(text);
    if (relative.isEmpty() || relative.contains(QChar(0)) || relative.startsWith(u'/')
        || QDir::isAbsolutePath(relative))
        return std::nullopt;
    // The folder is put in canonical form so that it can be compared with the canonical result
    // below; this is empty when the folder does not exist.
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    if (folder.isEmpty())
        return std::nullopt;
    // canonicalFilePath() follows every link and "..", and only stats: a pipe is never opened.
    const QString resolved = QFileInfo(folder + u'/' + relative).canonicalFilePath();
    // The path must lie strictly below the folder plus "/": with folder "/d/prizes",
    // "../prizes2/a.txt" resolves to "/d/prizes2/a.txt" and is refused, and so is the folder
    // itself.
    if (resolved.isEmpty() || !resolved.startsWith(folder + u'/', kPathCase))
        return std::nullopt;
    // Refuses folders, pipes and devices, because isFile() is true only for regular files.
    if (!QFileInfo(resolved).isFile())
        return std::nullopt;
    return resolved;
}

QStringList PrizeFolder::prizeFiles() const
{
    QStringList names;
    // The name filter does not test case, so "A.TXT" is listed too, and the chop below removes
    // four characters whatever their case. Hidden files are included, and the list is sorted
    // without regard to case.
    const QStringList files =
        QDir(m_folder).entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files) {
        // Skips links that lead out of the folder and entries that are not regular files.
        const std::optional<QString> path = prizeFilePath(file);
        if (!path)
            continue;
        // The list has always shown ".txt" in lower case; on a file system that tells cases apart
        // that would name another (or no) file, so the name keeps its own spelling there.
        const QString lower = file.chopped(kSuffix.size()) + kSuffix;
        // On a case-sensitive system, "A.TXT" gives "A.txt", which names no file or another one,
        // so "A.TXT" is kept; on Windows both resolve alike and "A.txt" is listed.
        const QString name = lower != file && prizeFilePath(lower) != path ? file : lower;
        // Two entries can give one name; for example a link "b.TXT" to "b.txt" in the folder
        // resolves like "b.txt" and is listed once.
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

std::optional<QString> PrizeFolder::prizeFilePath(const QString &name) const
{
    return resolveInside(name);
}

std::optional<QString> PrizeFolder::photoPath(const QString &entry) const
{
    return resolveInside(entry);
}

PrizeFolder::ReadResult PrizeFolder::readPrizeFile(const QString &name) const
{
    ReadResult result;
    const std::optional<QString> path = prizeFilePath(name);
    if (!path) {
        result.error = Error::Missing;
        return result;
    }
    const TextCodec::ReadResult read = TextCodec::readFile(*path);
    if (!read.ok) {
        result.error = Error::ReadFailed;
        result.detail = read.error;
        return result;
    }
    result.entries = TextCodec::splitLines(read.text);
    return result;
}

PrizeFolder::Error PrizeFolder::createFile(const QString &name, QString *fileName) const
{
    if (!isPlainFileName(name))
        return Error::InvalidName;
    const QString file = name + kSuffix;
    // Because the name is plain, the path lies directly in the folder.
    const QString path = QDir(m_folder).filePath(file);
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; isSymLink() still counts that as
    // taken.
    if (info.exists() || info.isSymLink())
        return Error::Exists;
    QFile created(path);
    // NewOnly: a file made by someone else meanwhile is never truncated.
    if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return created.exists() ? Error::Exists : Error::WriteFailed;
    created.close();
    if (fileName)
        *fileName = file;
    return Error::None;
}

PrizeFolder::Error PrizeFolder::removeFile(const QString &name) const
{
    if (!prizeFilePath(name))
        return Error::Missing;
    // The name itself goes, not what a link inside the folder points at.
    return QFile::remove(QDir(m_folder).filePath(relativeForm(name))) ? Error::None : Error::WriteFailed;
}

PrizeFolder::Error PrizeFolder::importFile(const QString &sourcePath, QString *fileName, QString *detail) const
{
    const QFileInfo source(sourcePath);
    if (!source.isFile())
        return Error::Missing;
    // Only the file name is used, so the copy always goes directly into the folder.
    const QString file = source.fileName();
    const QString target = QDir(m_folder).filePath(file);
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        const std::optional<QString> inside = prizeFilePath(file);
        // Only a regular file inside the folder may be replaced; a link leading out is never written through.
        if (!inside) {
            if (detail)
                *detail = target;
            return Error::WriteFailed;
        }
        // Importing a file that already is the folder's own file, by canonical path, reports
        // success without copying.
        if (*inside == source.canonicalFilePath()) {
            if (fileName)
                *fileName = file;
            return Error::None;
        }
    }

    QFile in(source.filePath());
    if (!in.open(QIODevice::ReadOnly)) {
        if (detail)
            *detail = in.errorString();
        return Error::ReadFailed;
    }
    // The whole source is read into memory before the target is opened, so a read failure never
    // touches the target.
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        if (detail)
            *detail = in.errorString();
        return Error::ReadFailed;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (detail)
            *detail = out.errorString();
        return Error::WriteFailed;
    }
    if (fileName)
        *fileName = file;
    return Error::None;
}

PrizeFolder::PhotoImport PrizeFolder::importPhotos(const QString &listPath, const QStringList &entries) const
{
    PhotoImport result;
    // Photos are looked up only beside the list, by the entry as written.
    const QDir beside = QFileInfo(listPath).absoluteDir();
    // This keeps an entry that names the list itself from being copied as a photo.
    const QString listCanonical = QFileInfo(listPath).canonicalFilePath();
    QStringList seen;
    for (const QString &entry : entries) {
        // A repeated entry is handled once, even when its first try failed.
        if (!isPlainFileName(entry) || seen.contains(entry))
            continue;
        seen.append(entry);
        const QFileInfo source(beside.filePath(entry));
        // A photo that is not beside the list is neither copied nor reported as failed.
        if (!source.isFile() || source.canonicalFilePath() == listCanonical)
            continue;
        const QString target = QDir(m_folder).filePath(entry);
        const QFileInfo targetInfo(target);
        if (targetInfo.exists() || targetInfo.isSymLink()) {
            const std::optional<QString> inside = resolveInside(entry);
            // A link leading out of the folder is never written through.
            if (!inside) {
                result.failed.append(entry + QStringLiteral(": ") + target);
                continue;
            }
            if (*inside == source.canonicalFilePath())
                continue; // the list was imported from the prize folder itself
        }
        QFile in(source.filePath());
        if (!in.open(QIODevice::ReadOnly)) {
            result.failed.append(entry + QStringLiteral(": ") + in.errorString());
            continue;
        }
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly)) {
            result.failed.append(entry + QStringLiteral(": ") + out.errorString());
            continue;
        }
        // In blocks: a photo may be large, and a half-written one must never replace a whole one.
        QByteArray block;
        bool ok = true;
        // Reads blocks of 1 << 20 = 1048576 bytes until read returns an empty block at the end or
        // on error.
        while (ok && !(block = in.read(1 << 20)).isEmpty())
            ok = out.write(block) == block.size();
        if (!ok || in.error() != QFileDevice::NoError || !out.commit()) {
            // Drops the temporary file, so the target keeps its earlier content.
            out.cancelWriting();
            result.failed.append(entry + QStringLiteral(": ")
                                 + (in.error() != QFileDevice::NoError ? in.errorString() : out.errorString()));
            continue;
        }
        result.copied.append(entry);
    }
    return result;
}

// "Gold.png" gives "Gold", "a.b.jpg" gives "a", "Gold" stays "Gold", and ".png" gives an empty
// name.
QString PrizeFolder::prizeName(const QString &entry)
{
    const qsizetype dot = entry.indexOf(u'.');
    return dot < 0 ? entry : entry.left(dot);
}
