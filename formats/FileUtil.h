#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>

class QObject;

// Small file routines many windows share.
namespace FileUtil {

enum class FileKind { Text = 0, Workbook = 1, Document = 2, Project = 3 };

// What a dropped or chosen file is, from the text after the last "." of its file name:
// "txt" text, "xls" workbook, "doc" document, "vmprj" project; anything else, or no ".", text.
// The comparison is exact and case-sensitive. Only the file name counts, so a dot in a folder
// name or an earlier dot in the name ("一班.2024.xls") does not mislead it.
FileKind fileKind(const QString &name);

// A private temporary folder of this program, created with owner-only permissions under an
// unpredictable name and removed with the object. path() ends with a separator.
class TempFolder
{
public:
    TempFolder();
    bool isValid() const { return m_dir.isValid(); }
    QString errorString() const { return m_dir.errorString(); }
    QString path() const;

private:
    QTemporaryDir m_dir;
};

// True when the file cannot be opened for exclusive reading and writing: it is missing, not
// readable or writable, or another program holds a lock on it.
bool fileInUse(const QString &path);

// Runs `then` after `ms` milliseconds on the event loop, while every window keeps working;
// nothing runs when `context` is gone by then.
void wait(int ms, const QObject *context, std::function<void()> then);

} // namespace FileUtil
