#pragma once

#include <QString>
#include <QStringList>

// Where the program keeps its working data: the settings file and the working folders.
class DataPaths
{
public:
    explicit DataPaths(const QString &dataDir);

    // The program's folder when writable, else the per-user data location.
    static QString defaultDataDir();

    const QString &dataDir() const { return m_dataDir; }
    QString settingsFile() const; // "qelvo.cgj"
    QString prizeFolder() const; // "奖品"
    QString historyFolder() const; // "历史记录"
    QString questionFolder() const; // "题目文件"
    QString nameFolder() const; // "姓名文件"
    QString pictureFolder() const; // "图片"
    // The working folders in the order start-up creates them.
    QStringList workingFolders() const;

private:
    QString m_dataDir;
};
