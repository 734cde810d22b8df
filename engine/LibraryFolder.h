#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// A folder of documents the operator keeps for reading in (the name files, the question bank):
// what it lists, copying a document in under its own name and deleting one. Every change made
// through it is announced by filesChanged(), so each view of the folder lists it afresh.
class LibraryFolder : public QObject
{
    Q_OBJECT

public:
    // The documents of the folder, by file name, in the order they are shown.
    using Lister = std::function<QStringList(const QString &folder)>;
    // What copying in does to a library file of the same name.
    enum class SameName
    {
        Keep, // the library's file stays and nothing is copied
        Replace, // the copy replaces it whole (the caller asks the operator first)
    };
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

    LibraryFolder(const QString &folder, Lister lister, SameName sameName, QObject *parent = nullptr);
    ~LibraryFolder() override;

    const QString &folder() const { return m_folder; }
    QStringList files() const;
    QString pathOf(const QString &entry) const;

    // True when copying `sourcePath` in would replace a different file of the same name.
    bool wouldReplace(const QString &sourcePath) const;
    // Copies the file into the folder under its own name; the library's own file is already there.
    CopyResult copyIn(const QString &sourcePath);
    // False, with the reason, when an existing file could not be deleted.
    bool remove(const QString &entry, QString *error);
    // For changes made beside this object (a new document written by the editor).
    void announceChange();

signals:
    void filesChanged();

private:
    QString m_folder;
    Lister m_lister;
    SameName m_sameName;
};
