#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class QObject;

// Small file routines many windows share, and the one way every file of the program is read,
// replaced or appended to.
namespace FileUtil {

enum class FileKind
{
    Text = 0,
    Workbook = 1,
    Document = 2,
    Project = 3
};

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

// The most a file of each kind may hold. A larger file is refused with a message instead of
// filling the memory: a name file linked to an endless device must not take the machine down.
inline constexpr qint64 kSettingsLimit = 64 * 1024 * 1024;
inline constexpr qint64 kNameListLimit = 64 * 1024 * 1024;
inline constexpr qint64 kTextLimit = 64 * 1024 * 1024; // history days, texts opened for editing
inline constexpr qint64 kWorkbookLimit = 256 * 1024 * 1024;

// Outcome of a file operation. `code` is a QFileDevice::FileError value, so messages that quote
// a number keep quoting the same ones; `error` is the cause in the operator's words.
struct Result
{
    bool ok = false;
    int code = 0;
    QString error;
};

struct ReadResult : Result
{
    QByteArray bytes;
};

// Reads a whole regular file, at most `limit` bytes. Never blocks on a pipe or device: special
// files, folders and files above the limit are refused with their reason.
ReadResult readFile(const QString &path, qint64 limit);

// A regular file held open for a reader that needs a path of its own (a library that opens the
// file itself). pathForReading() names exactly the file checked here, even when the name is
// swapped for a pipe in between.
class CheckedFile
{
public:
    CheckedFile(const QString &path, qint64 limit);
    ~CheckedFile();
    CheckedFile(const CheckedFile &) = delete;
    CheckedFile &operator=(const CheckedFile &) = delete;

    const Result &result() const { return m_result; }
    QString pathForReading() const;

private:
    QString m_path;
    int m_fd = -1;
    Result m_result;
};

// Replaces the file by `bytes` in one step: the new content goes to a temporary file beside it,
// is written, flushed and synced, checked at each step, and only then renamed over the old file;
// the folder is synced after the rename. On failure the old file is as it was and no temporary
// file stays behind. A link is followed, so the link itself stays.
Result writeFile(const QString &path, const QByteArray &bytes);

// Adds `bytes` to the end of a regular file (created when missing) in one write, so lines of two
// writers never interleave. All or nothing: what a full disk cut short is cut off again.
Result appendFile(const QString &path, const QByteArray &bytes);

// Removes the temporary files that a save killed before its rename left in `folder`. Only names
// that writeFile() makes are touched. Returns how many were removed.
int removeStaleTemporaries(const QString &folder);

// What tells one version of a file from the next at the cost of one stat: whenever the file is
// written or replaced, one of these changes (the change time cannot be set back by anyone).
struct Stamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0; // nanoseconds
    bool operator==(const Stamp &) const = default;
};
Stamp stampOf(const QString &path);

// The common causes of a failed file operation in the operator's words ("磁盘空间已满", …), from
// the system's error number; other numbers give the system's own text.
QString describeError(int systemError);
// The message for a file above its limit.
QString tooLargeText(qint64 size, qint64 limit);

} // namespace FileUtil
