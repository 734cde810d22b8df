#include "FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace FileUtil {

FileKind fileKind(const QString &name)
{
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
{
}

QString TempFolder::path() const
{
    if (!m_dir.isValid())
        return {};
    return m_dir.path() + u'/';
}

bool fileInUse(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return true;
#ifdef Q_OS_WIN
    // No sharing: fails while any other program has the file open.
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                      GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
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
    const bool locked = ::fcntl(file.handle(), F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    return locked;
#endif
}

void wait(int ms, const QObject *context, std::function<void()> then)
{
    QTimer::singleShot(std::max(ms, 0), context, std::move(then));
}

} // namespace FileUtil
