#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The prize folder: the prize lists (".txt" files, one prize entry a line) and the prizes' photos.
// Entries and prize-file names come from files, projects and the account's cloud, so every path
// built from them is resolved and accepted only when it is a regular file inside the folder: no
// "..", no absolute path, no link leading out, and never a pipe or a device that would block a read.
class PrizeFolder
{
public:
    enum class Error
    {
        None,
        Missing,
        ReadFailed,
        Exists,
        InvalidName,
        WriteFailed
    };

    explicit PrizeFolder(const QString &folder);

    const QString &path() const { return m_folder; }

    // The prize files, by name, each written with a lower-case ".txt" when that names the same file.
    QStringList prizeFiles() const;

    // The regular file the prize-file field names, inside the folder; nothing otherwise.
    std::optional<QString> prizeFilePath(const QString &name) const;
    // The photo of an entry: the folder plus the entry as it stands (no extension is tried, a
    // sub-path below the folder is allowed); nothing when there is no such regular file inside.
    std::optional<QString> photoPath(const QString &entry) const;

    struct ReadResult
    {
        Error error = Error::None;
        QStringList entries; // every line, blank ones too, in file order
        QString detail;
    };
    ReadResult readPrizeFile(const QString &name) const;

    // "新建文件": an empty `name`.txt; an existing file is never replaced (Error::Exists).
    Error createFile(const QString &name, QString *fileName = nullptr) const;
    Error removeFile(const QString &name) const;
    // "导入文件(*.txt)": copies the chosen file in under its own name, replacing a file of that
    // name. A file that already lies in the folder is left as it is.
    Error importFile(const QString &sourcePath, QString *fileName = nullptr, QString *detail = nullptr) const;

    // The photos a list names that lie beside it (`listPath`'s folder, by the entry as written,
    // no sub-path) are copied in with it, replacing a photo of that name inside the folder.
    struct PhotoImport
    {
        QStringList copied; // entries
        QStringList failed; // entries, each with the reason after ": "
    };
    PhotoImport importPhotos(const QString &listPath, const QStringList &entries) const;

    // The displayed name of an entry: the text before its first ".".
    static QString prizeName(const QString &entry);

private:
    std::optional<QString> resolveInside(const QString &relative) const;

    QString m_folder;
};
