/*
 * Reads the number of further instances to start from an input box, checks it, then starts that
 * many copies of the program through the launcher with the same arguments. ask() wraps start(),
 * which wraps parseCount().
 */
#include "ProgramCopies.h"

#include "InputBoxes.h"
#include "ProcessLauncher.h"

ProgramCopies::ProgramCopies(ProcessLauncher &launcher, const QString &programPath, const QString &dataDir)
    : m_launcher(launcher)
    , m_programPath(programPath)
    , m_dataDir(dataDir)
{ }

QString ProgramCopies::title()
{
    return QStringLiteral("程序分身");
}

QString ProgramCopies::prompt()
{
    return QStringLiteral("请输入你想分出多少个抽取器的分身？(输入限制为1-9)");
}

QString ProgramCopies::refusal()
{
    return QStringLiteral("请输入数字！");
}

std::optional<int> ProgramCopies::parseCount(const QString &answer)
{
    // Blanks around the answer are dropped, so " 3 " counts as 3.
    const QString text = answer.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Digits only: "2.5", "+3", "3e0" and words are no answer.
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int count = text.toInt(&ok);
    // Leading zeros pass ("03" is 3); a run of digits too long for int fails toInt and is refused
    // like "0" or "10".
    if (!ok || count < 1 || count > 9)
        return std::nullopt;
    return count;
}

QStringList ProgramCopies::arguments() const
{
    // Without a data folder the copies get no arguments at all.
    if (m_dataDir.isEmpty())
        return {};
    return {QStringLiteral("--data-dir"), m_dataDir};
}

ProgramCopies::Result ProgramCopies::start(const QString &answer) const
{
    Result result;
    // A box accepted with nothing typed stays Cancelled with 0 requested and 0 started; blanks
    // alone are not empty and are Refused.
    if (answer.isEmpty())
        return result;
    const std::optional<int> count = parseCount(answer);
    if (!count) {
        result.outcome = Outcome::Refused;
        return result;
    }
    result.outcome = Outcome::Started;
    result.requested = *count;
    const QStringList args = arguments();
    // Each copy is started on its own, so a refused start only lowers the count: 3 requested with
    // one refused gives started 2.
    for (int i = 0; i < *count; ++i) {
        if (m_launcher.startDetached(m_programPath, args))
            ++result.started;
    }
    return result;
}

ProgramCopies::Result ProgramCopies::ask(InputBoxes &inputs, QWidget *parent) const
{
    const std::optional<QString> answer = inputs.askText(parent, title(), prompt());
    // A cancelled box gives the default Result: Cancelled, 0 requested, 0 started.
    if (!answer)
        return {};
    return start(*answer);
}
