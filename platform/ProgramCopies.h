#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class InputBoxes;
class ProcessLauncher;
class QWidget;

// "程序分身": further, independent instances of this program, each started from the program's
// own file without a shell. A data folder chosen on this instance's command line is handed on,
// so the copies work on the same settings, lists and history; the copies are not tracked.
class ProgramCopies
{
public:
    // `dataDir`: the folder given with "--data-dir" on this instance's command line; empty when
    // none was given (each copy then finds the same default folder by itself).
    ProgramCopies(ProcessLauncher &launcher, const QString &programPath, const QString &dataDir = QString());

    static QString title(); // "程序分身"
    static QString prompt(); // "请输入你想分出多少个抽取器的分身？(输入限制为1-9)"
    static QString refusal(); // "请输入数字！"

    // A whole number from 1 to 9 (blanks around it allowed); nothing for anything else.
    static std::optional<int> parseCount(const QString &answer);

    enum class Outcome
    {
        Cancelled,
        Refused,
        Started
    };
    struct Result
    {
        Outcome outcome = Outcome::Cancelled;
        int requested = 0;
        int started = 0; // how many the system accepted; a failed start is not checked further
    };
    // An empty answer ends the command; an answer that is not 1 to 9 is refused and starts none.
    Result start(const QString &answer) const;
    // Asks with the input box, then start(); a cancelled box is Cancelled.
    Result ask(InputBoxes &inputs, QWidget *parent) const;

    const QString &programPath() const { return m_programPath; }
    QStringList arguments() const;

private:
    ProcessLauncher &m_launcher;
    QString m_programPath;
    QString m_dataDir;
};
