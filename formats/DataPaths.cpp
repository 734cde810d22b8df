/*
 * Derives the settings file and the working folders by appending fixed names to one data folder.
 * The constructor makes that folder absolute and cleaned once, so every derived path has the same
 * form. The default folder comes from DataFolderChoice, which probes the program's own folder
 * before falling back to the per-user location.
 */
#include "DataPaths.h"
#include "DataFolderChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

// A relative folder is resolved against the current working directory at construction, and
// cleanPath drops a trailing slash, so "data/" run from /home/u becomes "/home/u/data" and the
// appended "/name" never doubles a slash.
DataPaths::DataPaths(const QString &dataDir)
    : m_dataDir(QDir::cleanPath(QDir(dataDir).absolutePath()))
{ }

QString DataPaths::defaultDataDir()
{
    return DataFolderChoice::forProgramFolder(QCoreApplication::applicationDirPath());
}

QString DataFolderChoice::forProgramFolder(const QString &programDir)
{
    const QString folder = QDir::cleanPath(QDir(programDir).absolutePath());
    // The slash keeps look-alikes out: "/usr" and "/usr/bin" are system folders, "/usrlocal" is
    // not.
    const bool systemFolder = folder == u"/usr" || folder.startsWith(QStringLiteral("/usr/"));
    // Portable use: the data lives beside the program when that folder takes files.
    if (!systemFolder) {
        // QTemporaryFile fills in the XXXXXX part and deletes the file when the probe goes out of
        // scope, so a successful open proves the folder accepts new files and leaves nothing
        // behind.
        QTemporaryFile probe(folder + QStringLiteral("/.velmora-probe-XXXXXX"));
        if (probe.open())
            return folder;
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString DataPaths::settingsFile() const
{
    return m_dataDir + QStringLiteral("/qelvo.cgj");
}

QString DataPaths::prizeFolder() const
{
    return m_dataDir + QStringLiteral("/奖品");
}

QString DataPaths::historyFolder() const
{
    return m_dataDir + QStringLiteral("/历史记录");
}

QString DataPaths::questionFolder() const
{
    return m_dataDir + QStringLiteral("/题目文件");
}

QString DataPaths::nameFolder() const
{
    return m_dataDir + QStringLiteral("/姓名文件");
}

QString DataPaths::pictureFolder() const
{
    return m_dataDir + QStringLiteral("/图片");
}

QStringList DataPaths::workingFolders() const
{
    return {prizeFolder(), historyFolder(), questionFolder(), nameFolder(), pictureFolder()};
}
