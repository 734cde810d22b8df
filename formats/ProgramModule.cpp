/*
 * Finds module libraries by name in a fixed list of folders and opens them with QLibrary. locate
 * walks searchPath in order and takes the first folder that holds the file, so an installed copy
 * comes before one in the program folder or the build folder. resolve loads on request, and
 * isLoaded asks whether the module is mapped into the process.
 */
#include "ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>

#include <algorithm>

#ifndef VELMORA_MODULE_DIR
// Left empty, no build folder is added to the search path.
#define VELMORA_MODULE_DIR ""
#endif
#ifndef VELMORA_INSTALLED_MODULE_DIR
// Taken relative to the folder above the program's own.
#define VELMORA_INSTALLED_MODULE_DIR "lib/velmora"
#endif

namespace ProgramModule {

namespace {

// "velmora_media" gives "velmora_media.dll" on Windows and "velmora_media.so" elsewhere.
QString fileName(const QString &name)
{
#ifdef Q_OS_WIN
    return name + QStringLiteral(".dll");
#else
    return name + QStringLiteral(".so");
#endif
}

QString locate(const QString &name)
{
    for (const QString &folder : searchPath()) {
        const QString path = QDir(folder).filePath(fileName(name));
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

} // namespace

QStringList searchPath()
{
    QStringList folders;
    // applicationDirPath() needs an application object, so without one only the build folder is
    // searched.
    if (QCoreApplication::instance()) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        folders.append(
            QDir::cleanPath(programFolder + QStringLiteral("/../") + QStringLiteral(VELMORA_INSTALLED_MODULE_DIR)));
        folders.append(programFolder);
    }
    const QString built = QStringLiteral(VELMORA_MODULE_DIR);
    if (!built.isEmpty())
        folders.append(built);
    return folders;
}

QFunctionPointer resolve(const QString &name, const char *symbol)
{
    const QString path = locate(name);
    if (path.isEmpty())
        return nullptr;
    // Never unloaded: objects made by the module live on after this call.
    QLibrary library(path);
    if (!library.load())
        return nullptr;
    return library.resolve(symbol);
}

bool isLoaded(const QString &name)
{
#ifdef Q_OS_LINUX
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    // The leading "/" and the test at the end of the line make "/x_velmora_media.so" fail to match
    // "/velmora_media.so".
    const QByteArray needle = QByteArrayLiteral("/") + fileName(name).toUtf8();
    // A file under /proc has no size, so atEnd() holds before the first read: read it whole.
    const QList<QByteArray> lines = maps.readAll().split('\n');
    return std::any_of(lines.begin(), lines.end(),
                       [&needle](const QByteArray &line) { return line.trimmed().endsWith(needle); });
#else
    const QString path = locate(name);
    return !path.isEmpty() && QLibrary(path).isLoaded();
#endif
}

} // namespace ProgramModule
