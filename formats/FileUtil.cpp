/*
 * Platform file helpers. They classify names by extension, test whether a file is held open, read
 * with a size limit while refusing devices, pipes and folders, and replace files atomically
 * through a hidden temporary sibling that is then renamed. They also append and undo a partial
 * write, remove leftover temporaries and take stat stamps. Failures come back as Result, with a
 * QFileDevice error code and a localized message from describeError or tooLargeText. On POSIX, raw
 * descriptors are opened non-blocking so that a pipe or device cannot hang the call, while Windows
 * goes through Qt's file classes.
 */
#include "FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileUtil {

FileKind fileKind(const QString &name)
{
    // Both separators count. A dot before the last separator belongs to a folder name, so "a.b/c"
    // is Text. The comparison is case-sensitive, so "A.XLS" and "name." are Text too.
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot < slash)
        return FileKind::Text;
    const QStringView extension = QStringView(name).mid(dot + 1);
    if (extension == u"xls")
        return FileKind::Workbook;
    if (extension == u"doc")
        return FileKind::Document;
    if (extension == u"vmprj")
        return FileKind::Project;
    return FileKind::Text;
}

TempFolder::TempFolder()
    : m_dir(QDir::tempPath() + QStringLiteral("/velmora-XXXXXX"))
{ }

QString TempFolder::path() const
{
    // An empty path means the temporary folder could not be created. The trailing slash lets
    // callers append a file name directly.
    if (!m_dir.isValid())
        return {};
    return m_dir.path() + u'/';
}

bool fileInUse(const QString &path)
{
    // A missing path, or one that is not a file, counts as in use, so callers treat it as
    // unusable.
    if (!QFileInfo(path).isFile())
        return true;
#ifdef Q_OS_WIN
    // No sharing: fails while any other program has the file open.
    const HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                    GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return true;
    CloseHandle(handle);
    return false;
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return true;
    // Desktop programs on this platform announce an open file with a record lock.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_GETLK reports a conflicting lock held by another process and otherwise sets l_type to
    // F_UNLCK. If fcntl itself fails, the file counts as not in use.
    const bool locked = ::fcntl(file.handle(), F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    return locked;
#endif
}

void wait(int ms, const QObject *context, std::function<void()> then)
{
    // A negative delay is clamped to zero. Qt drops the callback if `context` is destroyed before
    // the timer fires.
    QTimer::singleShot(std::max(ms, 0), context, std::move(then));
}

namespace {

// Stored as plain ints, so that Result::code can carry QFileDevice error values and the codes
// passed straight from Qt on Windows.
constexpr int kOpenError = QFileDevice::OpenError;
constexpr int kReadError = QFileDevice::ReadError;
constexpr int kWriteError = QFileDevice::WriteError;
constexpr int kRenameError = QFileDevice::RenameError;

const QString kTemporaryMark = QStringLiteral(".velmora-save-");
constexpr int kTemporaryRandom = 6;

Result failure(int code, const QString &error)
{
    Result result;
    result.code = code;
    result.error = error;
    return result;
}

QString notRegularText()
{
    return QStringLiteral("这不是普通文件(可能是设备、管道或文件夹),无法读写");
}

bool isTemporaryName(const QString &name)
{
    // ".<file name>.velmora-save-XXXXXX"
    const qsizetype mark = name.lastIndexOf(kTemporaryMark);
    // The name must be a dot, at least one character, the mark, and exactly kTemporaryRandom
    // characters. With the mark written as M, ".a.txtMAb12Cd" matches and ".a.txtMAb12" does not.
    // The ASCII letter-or-digit test matches the alphabet temporaryNameFor draws from.
    if (!name.startsWith(u'.') || mark < 2 || name.size() != mark + kTemporaryMark.size() + kTemporaryRandom)
        return false;
    return std::all_of(name.cbegin() + mark + kTemporaryMark.size(), name.cend(),
                       [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); });
}

QString temporaryNameFor(const QString &target)
{
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QFileInfo info(target);
    // A name near the file system's limit would leave no room for the mark.
    QString base = info.fileName();
    // The limit is counted in encoded bytes, not characters. Over 160 bytes, only the first 40
    // characters of the name are kept, which still satisfies isTemporaryName's structural test.
    if (QFile::encodeName(base).size() > 160)
        base = base.left(40);
    QString name = info.absolutePath() + QStringLiteral("/.") + base + kTemporaryMark;
    for (int i = 0; i < kTemporaryRandom; ++i)
        name += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet - 1))]);
    return name;
}

// Where the new content goes: the file a link points at, so that the link stays a link.
QString finalTarget(const QString &path)
{
    const QFileInfo info(path);
    // canonicalFilePath follows the whole chain of links. A dangling link fails exists(), so its
    // own path is the target and the rename replaces the link.
    if (info.isSymLink() && info.exists())
        return info.canonicalFilePath();
    return info.absoluteFilePath();
}

#ifndef Q_OS_WIN
int openNoBlock(const QByteArray &name, int flags, mode_t mode = 0)
{
    int fd;
    do {
        // O_NONBLOCK keeps the open of a pipe from waiting for the other end, O_NOCTTY keeps a
        // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
        // child processes. The call is retried when a signal interrupts it.
        fd = ::open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void closeQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        // Each call writes at most 1 GiB and short writes continue from where they stopped. A zero
        // return is reported as a full disk through errno.
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Opens `path` for reading when it is a regular file within `limit`; the descriptor or -1.
int openChecked(const QString &path, qint64 limit, Result *result, struct stat *st)
{
    // On failure, *result holds the reason and the return is -1. On success only result->ok is
    // set, and the caller owns the descriptor.
    const int fd = openNoBlock(QFile::encodeName(path), O_RDONLY);
    if (fd < 0) {
        *result = failure(kOpenError, describeError(errno));
        return -1;
    }
    if (::fstat(fd, st) != 0) {
        *result = failure(kOpenError, describeError(errno));
        closeQuietly(fd);
        return -1;
    }
    if (S_ISDIR(st->st_mode)) {
        *result = failure(kOpenError, describeError(EISDIR));
        closeQuietly(fd);
        return -1;
    }
    if (!S_ISREG(st->st_mode)) {
        *result = failure(kOpenError, notRegularText());
        closeQuietly(fd);
        return -1;
    }
    if (st->st_size > limit) {
        *result = failure(kOpenError, tooLargeText(st->st_size, limit));
        closeQuietly(fd);
        return -1;
    }
    // Regular files never block; reading goes on as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result->ok = true;
    return fd;
}

void syncFolder(const QString &folder)
{
    // Syncing the folder makes the rename's new directory entry durable.
    const int fd = openNoBlock(QFile::encodeName(folder), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    // Some file systems cannot sync a folder; the rename has happened either way.
    ::fsync(fd);
    ::close(fd);
}
#endif

} // namespace

ReadResult readFile(const QString &path, qint64 limit)
{
    ReadResult result;
#ifndef Q_OS_WIN
    struct stat st;
    const int fd = openChecked(path, limit, &result, &st);
    if (fd < 0)
        return result;
    // openChecked set ok to true; it is reset so that only a complete read reports success.
    result.ok = false;
    QByteArray bytes;
    // The fstat size is already known to be within `limit`, so the reservation is bounded.
    bytes.reserve(qsizetype(st.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            static_cast<Result &>(result) = failure(kReadError, describeError(errno));
            closeQuietly(fd);
            return result;
        }
        if (n == 0)
            break;
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + n > limit) {
            static_cast<Result &>(result) = failure(kReadError, tooLargeText(bytes.size() + n, limit));
            closeQuietly(fd);
            return result;
        }
        bytes.append(chunk, n);
    }
    closeQuietly(fd);
    result.ok = true;
    result.bytes = std::move(bytes);
    return result;
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        static_cast<Result &>(result) =
            failure(kOpenError, info.isDir() ? QStringLiteral("这是一个文件夹,不是文件") : notRegularText());
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        static_cast<Result &>(result) = failure(kOpenError, file.errorString());
        return result;
    }
    if (file.size() > limit) {
        static_cast<Result &>(result) = failure(kOpenError, tooLargeText(file.size(), limit));
        return result;
    }
    // Reading one byte past the limit reveals a file that grew after the size check.
    result.bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        static_cast<Result &>(result) = failure(kReadError, file.errorString());
        result.bytes.clear();
        return result;
    }
    if (result.bytes.size() > limit) {
        static_cast<Result &>(result) = failure(kReadError, tooLargeText(result.bytes.size(), limit));
        result.bytes.clear();
        return result;
    }
    result.ok = true;
    return result;
#endif
}

// On POSIX the checked descriptor is kept open for the object's lifetime. On Windows only the
// file's metadata is checked and nothing is opened.
CheckedFile::CheckedFile(const QString &path, qint64 limit)
    : m_path(path)
{
#ifndef Q_OS_WIN
    struct stat st;
    m_fd = openChecked(path, limit, &m_result, &st);
#else
    const QFileInfo info(path);
    if (!info.isFile())
        m_result = failure(kOpenError, info.isDir() ? describeError(EISDIR) : describeError(ENOENT));
    else if (info.size() > limit)
        m_result = failure(kOpenError, tooLargeText(info.size(), limit));
    else
        m_result.ok = true;
#endif
}

CheckedFile::~CheckedFile()
{
#ifndef Q_OS_WIN
    closeQuietly(m_fd);
#endif
}

// Without a usable descriptor, or off Linux, the path given at construction is returned.
QString CheckedFile::pathForReading() const
{
#ifdef Q_OS_LINUX
    // Opening this name opens the very file behind the descriptor, whatever the path names now.
    if (m_fd >= 0 && QFileInfo(QStringLiteral("/proc/self/fd")).isDir())
        return QStringLiteral("/proc/self/fd/%1").arg(m_fd);
#endif
    return m_path;
}

Result writeFile(const QString &path, const QByteArray &bytes)
{
    const QString target = finalTarget(path);
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir())
        return failure(kOpenError, describeError(EISDIR));
#ifndef Q_OS_WIN
    struct stat old;
    const QByteArray targetName = QFile::encodeName(target);
    // stat follows links, but `target` is already resolved by finalTarget. A target that does not
    // exist yet simply gets a new file.
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return failure(kOpenError, notRegularText());
    // A file made read-only stays as it is, as a desktop program treats it.
    if (exists && ::access(targetName.constData(), W_OK) != 0)
        return failure(kOpenError, describeError(errno));

    QString temporary;
    QByteArray temporaryName;
    int fd = -1;
    // Up to 100 random names are tried. O_EXCL and O_NOFOLLOW make each open create a fresh file
    // rather than reuse an existing one or follow a link, and only a name clash (EEXIST) moves on
    // to the next name.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryNameFor(target);
        temporaryName = QFile::encodeName(temporary);
        fd = openNoBlock(temporaryName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            return failure(kOpenError, describeError(errno));
    }
    if (fd < 0)
        return failure(kOpenError, describeError(EEXIST));

    // errno is saved before close and unlink can overwrite it, so the message reports the step
    // that failed. The temporary file is removed on every failure path after this.
    const auto abandon = [&](int code) {
        const int cause = errno;
        closeQuietly(fd);
        ::unlink(temporaryName.constData());
        return failure(code, describeError(cause));
    };
    // The old permission bits are copied to the new file. EPERM is tolerated, and the file then
    // keeps the mode it was created with.
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0 && errno != EPERM)
        return abandon(kOpenError);
    if (!writeAll(fd, bytes.constData(), bytes.size()))
        return abandon(kWriteError);
    // Space some file systems reserve only when the data reaches the disk shows up here.
    if (::fsync(fd) != 0)
        return abandon(kWriteError);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return abandon(kWriteError);
    // The temporary file sits in the target's own folder, so the rename stays on one file system
    // and replaces the target in a single step; readers see the old file or the new one, never a
    // mix.
    if (::rename(temporaryName.constData(), targetName.constData()) != 0)
        return abandon(kRenameError);
    syncFolder(targetInfo.absolutePath());
    Result done;
    done.ok = true;
    return done;
#else
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.error(), file.errorString());
    // QSaveFile can commit a file whose last bytes failed only when flushed: each step is checked.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const Result result = failure(kWriteError, file.errorString());
        file.cancelWriting();
        file.commit();
        return result;
    }
    if (!file.commit())
        return failure(file.error(), file.errorString());
    Result done;
    done.ok = true;
    return done;
#endif
}

Result appendFile(const QString &path, const QByteArray &bytes)
{
#ifndef Q_OS_WIN
    // O_APPEND places each write at the current end of the file, even with other writers. A single
    // write call is made; a short one is handled below.
    const int fd = openNoBlock(QFile::encodeName(path), O_WRONLY | O_APPEND | O_CREAT, 0666);
    if (fd < 0) {
        // A pipe nobody reads refuses to open without blocking.
        return failure(kOpenError, errno == ENXIO ? notRegularText() : describeError(errno));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        closeQuietly(fd);
        return failure(kOpenError, notRegularText());
    }
    ssize_t n;
    do {
        n = ::write(fd, bytes.constData(), size_t(bytes.size()));
    } while (n < 0 && errno == EINTR);
    if (n == bytes.size()) {
        if (::close(fd) != 0)
            return failure(kWriteError, describeError(errno));
        Result done;
        done.ok = true;
        return done;
    }
    // A short write without an error is reported as a full disk.
    const int cause = n < 0 ? errno : ENOSPC;
    if (n > 0) {
        // Cut the half line off again, unless another writer has added after it meanwhile.
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        struct stat now;
        // Example: a file of 100 bytes gets 30 of 50 bytes written, so the offset is 130. If the
        // size is still 130, the file is cut back to 100. If another writer has grown it in the
        // meantime, the partial line is left in place.
        if (end >= n && ::fstat(fd, &now) == 0 && now.st_size == end)
            (void)::ftruncate(fd, end - n);
    }
    closeQuietly(fd);
    return failure(kWriteError, describeError(cause));
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return failure(kOpenError, notRegularText());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return failure(file.error(), file.errorString());
    // The size before writing is kept so that a failed write can be cut back off.
    const qint64 before = file.size();
    if (file.write(bytes) != bytes.size()) {
        const Result result = failure(kWriteError, file.errorString());
        file.resize(before);
        return result;
    }
    Result done;
    done.ok = true;
    return done;
#endif
}

int removeStaleTemporaries(const QString &folder)
{
    QDir dir(folder);
    int removed = 0;
    // Hidden is needed because temporary names start with a dot. NoSymLinks keeps links that
    // merely look like temporaries.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        // Only names of the exact temporary pattern are removed, and a removal that fails is not
        // counted.
        if (isTemporaryName(entry.fileName()) && dir.remove(entry.fileName()))
            ++removed;
    }
    return removed;
}

Stamp stampOf(const QString &path)
{
    Stamp stamp;
#ifndef Q_OS_WIN
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = st.st_size;
    // Times are in nanoseconds. On Windows they come from millisecond values scaled up, and device
    // and inode are not filled in.
    stamp.modified = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.changed = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified().toMSecsSinceEpoch() * 1'000'000;
    stamp.changed = info.metadataChangeTime().toMSecsSinceEpoch() * 1'000'000;
#endif
    return stamp;
}

// 0 means no cause is known. Codes not listed fall back to the C library's text in the local 8-bit
// encoding.
QString describeError(int systemError)
{
    switch (systemError) {
    case 0:
        return QStringLiteral("未知错误");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("找不到文件或文件夹");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有访问权限");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("磁盘空间已满");
    case EFBIG:
        return QStringLiteral("文件太大");
    case EISDIR:
        return QStringLiteral("这是一个文件夹,不是文件");
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return QStringLiteral("文件正被其他程序使用");
    case EIO:
        return QStringLiteral("读写磁盘时出错");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case EEXIST:
        return QStringLiteral("无法创建临时文件");
    default:
        return QString::fromLocal8Bit(std::strerror(systemError));
    }
}

QString tooLargeText(qint64 size, qint64 limit)
{
    // Sizes round up to whole mebibytes: 1 byte shows as 1 MB, and 10 MiB plus 1 byte as 11 MB.
    const auto megabytes = [](qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); };
    return QStringLiteral("文件太大(%1 MB),超过了可以读取的 %2 MB").arg(megabytes(size), megabytes(limit));
}

} // namespace FileUtil
