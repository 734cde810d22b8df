#pragma once

#include <QString>
#include <QStringList>

class RandomSource;

// The name-file library: the text files and workbooks in the names folder. Files are copied in
// but never over one of the same name, deleted by name, and read names may be shuffled.
class NameLibrary
{
public:
    explicit NameLibrary(const QString &folder);

    const QString &folder() const { return m_folder; }
    // File names (without folder), ascending.
    QStringList files() const;
    QString pathOf(const QString &entry) const;

    enum class CopyOutcome
    {
        Copied,
        AlreadyThere,
        Failed
    };
    struct CopyResult
    {
        CopyOutcome outcome = CopyOutcome::Failed;
        int errorCode = 0;
        QString error;
    };
    // Copies the file into the library under its own name; a library file of that name stays.
    CopyResult copyIn(const QString &sourcePath) const;
    // False, with the reason, when an existing file could not be deleted.
    bool remove(const QString &entry, QString *error) const;

    // The names in shuffled order ("导入姓名时打乱顺序").
    static QStringList shuffled(const QStringList &names, RandomSource &random);

    // Plain text is never written over a workbook, and the text editor never opens one: saved
    // back as text it would be destroyed.
    static bool holdsText(const QString &path);
    static QString workbookNotEditableMessage();
    static QString textOverWorkbookMessage();

private:
    QString m_folder;
};
