#pragma once

#include "IniFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// Project files (".vmprj"): section "PRJinformation" of an INI file, one line per key.
//
// Three parts own keys in the same file: the main window's (MainPart), the prize window's
// (PrizePart) and the multi-box window's (MultiBoxPart). Each part reads and writes its keys
// through a ProjectDocument, so a part saved alone and all three saved together
// (ProjectFile::save(ProjectData)) give the same file.
//
// Line breaks and other characters a value line cannot carry
// ------------------------------------------------------------
// A value is one line: a raw line break would let the rest of a result text start a line of its
// own (a "[" there opens a new section and hides every later key), and the INI reader trims blanks
// and one pair of enclosing quotes and drops NUL. Such characters are written as an escape led by
// "↵" (U+21B5), a character outside GBK, so no file written by the GBK program holds it and every
// file without escapes reads back unchanged; backslashes (list separators, Windows paths) keep
// their meaning. After "↵":
//   "n"           CR LF, the program's line end
//   "l"           a lone LF
//   "r"           a lone CR
//   "u" + 4 hex   that UTF-16 unit: "↵" itself, NUL, a lone surrogate, a blank at either end of
//                 the value, and the opening quote of a value enclosed in a pair of quotes
// Anything else after "↵" is not an escape and stays as it is. "第一行\r\n第二行" is written
// "第一行↵n第二行". Escapes apply to the whole value, so list items may hold line breaks too.

namespace Project {

// Error numbers of the per-key warnings.
enum ErrorCode : int
{
    TypeMismatch = 13, // not the number or truth value the key needs (empty included)
    Overflow = 6, // a number outside the 16-bit signed range
    InvalidValue = 380, // a control refuses the value (a slider position outside its range)
    FileAccess = 75, // the project file could not be written as a whole
};

// "生成工程文件时发生错误,自动忽略错误,错误代码:" / "读取工程文件时发生错误,自动忽略错误,错误代码:" + code.
QString saveWarning(int code);
QString loadWarning(int code);

// One key that could not be read; its control keeps its former state.
struct KeyFailure
{
    QString key;
    int code = 0;

    QString warning() const { return loadWarning(code); }
    bool operator==(const KeyFailure &other) const = default;
};
using Failures = QList<KeyFailure>;

// The range of both speed sliders (`speed`, `aspeed`), in milliseconds.
inline constexpr int kSpeedMin = 10;
inline constexpr int kSpeedMax = 250;

QString escapeValue(const QString &value);
QString unescapeValue(const QString &stored);

// List encoding: every item followed by "\"; reading keeps the pieces that end in "\", so an
// item holding "\" comes back as two items.
QString joinList(const QStringList &items);
QStringList splitList(const QString &value);

// One row of an award table: name and count as typed.
struct AwardRow
{
    QString name;
    QString count;
    bool operator==(const AwardRow &other) const = default;
};
using AwardRows = QList<AwardRow>;

// Conversions shared by both layouts. A number is decimal text with optional blanks around it;
// whole numbers are rounded half to even.
std::optional<double> parseNumber(const QString &text);
// The 16-bit whole number, or the error code (13 or 6).
struct WholeNumber
{
    int value = 0;
    int error = 0;
};
WholeNumber parseWhole16(const QString &text);
// "True"/"False" in any letter case, or a number (0 false); nullopt when it is neither.
std::optional<bool> parseTruth(const QString &text);

// The "PRJinformation" section of one project file, held in memory. Keys are matched without
// regard to case; writing replaces a key's line in place or adds it at the end of the section, and
// leaves every other line of the file as it was.
class ProjectDocument
{
public:
    // A missing file is an empty document; false only when an existing file cannot be read.
    bool load(const QString &path, QString *error = nullptr);
    // Atomic: a failure leaves the earlier file untouched.
    bool save(const QString &path, QString *error = nullptr) const;

    // The whole file's text.
    void setContent(const QString &text) { m_ini.setText(text); }
    QString content() const { return m_ini.text(); }

    bool contains(const QString &key) const;

    // Every value goes through the escape above.
    QString text(const QString &key) const;
    void setText(const QString &key, const QString &value);

    QStringList list(const QString &key) const;
    void setList(const QString &key, const QStringList &items);

    // A table is two parallel lists; names decide the rows, a missing count is empty.
    AwardRows table(const QString &nameKey, const QString &countKey) const;
    void setTable(const QString &nameKey, const QString &countKey, const AwardRows &rows);

    // Tick: "0"/"1". Truth: "True"/"False". Whole number: a slider position in [min, max].
    // A value that cannot be used is nullopt and adds its failure.
    std::optional<bool> tick(const QString &key, Failures *failures) const;
    void setTick(const QString &key, bool ticked);
    std::optional<bool> truth(const QString &key, Failures *failures) const;
    void setTruth(const QString &key, bool value);
    std::optional<int> wholeNumber(const QString &key, int min, int max, Failures *failures) const;
    void setWholeNumber(const QString &key, int value);

private:
    QString raw(const QString &key) const;
    void setRaw(const QString &key, const QString &value);

    IniDocument m_ini;
};

// Option words. `None`: nothing is written for it / the stored word selects nothing.
enum class DrawKind
{
    None,
    Number,
    Name,
    Question,
    Award,
    Multi
}; // "number" … "muilt"
enum class LayoutMode
{
    None,
    Compact,
    Extended
}; // "高级" (button "高级>>"), "简洁"
enum class BatchInterval
{
    None,
    Instant,
    OneSecond,
    ThreeSeconds,
    FourSeconds,
    FiveSeconds
}; // "0" "1" "3" "4" "5"
enum class FunctionSwitch
{
    None,
    Batch,
    WinningList
}; // "piliangchouquxingming", "piliangchouzhongjiang"

// The main window's part, members in the order their keys are written. Each member's file key
// stands beside it, and in the one table (ProjectFile.cpp, mainKeys) that drives reading, writing
// and keys().
// Read: a tick, truth or whole number that fails is nullopt with its failure listed; text keys are
// empty when missing; a `None` option word selects nothing. Write: a nullopt value writes nothing;
// `kind` and `layout` at None write nothing (a key not written keeps the value of an earlier save
// into the same file), the other option words at None are written empty.
struct MainPart
{
    QString name; // `prjname`: project name box of the project settings window
    DrawKind kind = DrawKind::None; // `mode`: None for the several-files kind "多文件抽取"
    LayoutMode layout = LayoutMode::None; // `Smode`
    QString rangeStart; // `nsmall`: number range
    QString rangeEnd; // `nbig`
    QString rangeStep; // `nstep`
    QString nameSource; // `namefile`
    QString questionSource; // `numfile`
    std::optional<bool> privacyProtection; // `protect`: "隐私保护" (tick)
    QString maskPositions; // `protectneirong`: "1.3"
    std::optional<bool> autoHide; // `autohide`: "自动隐藏" (tick)
    std::optional<bool> autoShield; // `autodelete`: "自动屏蔽已抽" (tick)
    std::optional<bool> rolling; // `t2`: the roll runs (truth)
    std::optional<bool> flashing; // `t3`: the flash runs (truth)
    std::optional<bool> startEnabled; // `c1`: "开始" enabled (truth)
    std::optional<bool> confirmEnabled; // `c2`: "确定" enabled (truth)
    QString batchCount; // `chouqugeshu`
    QString rollingTime; // `gundongshijian`: winning-list draw, seconds
    QString batchDrawn; // `meihanggushi`: the batch's drawn counter
    BatchInterval batchInterval = BatchInterval::None; // `shijianjiange`
    FunctionSwitch batchFunction = FunctionSwitch::None; // `pimode`
    QString batchText; // `piliangchouquxingming`
    QString winningText; // `piliangchouzhongjiang`
    AwardRows awards; // `jiangxiangming` / `jiangxiangshu`
    AwardRows remainingAwards; // `jiangxiangming1` / `jiangxiangshu1`
    QStringList questionRecords; // `question`: fields joined by "~"
    QStringList candidates; // `houxuan`
    QStringList shields; // `pibi`
    QString display; // `showing`: rolling display
    QString questionText; // `qshow`: question area
    QString answer; // `qshow2`
    QString explanation; // `qshow3`
    QString questionNumber; // `qshow4`: "题号:"
    QString timeLimit; // `qshow5`: "限时:"
    QString score; // `qshow6`: "分值:"
    QString totalScore; // `qshow7`: "总分:"
    QString answerCaption; // `qstate`: answer button caption
    std::optional<int> speed; // `speed`: speed slider, kSpeedMin to kSpeedMax

    static QStringList keys();
    void write(ProjectDocument &document) const;
    static MainPart read(const ProjectDocument &document, Failures *failures);
    bool operator==(const MainPart &other) const = default;
};

// The prize window's part, written after the main window's.
struct PrizePart
{
    QString shownName; // `ashowing`: prize name under the picture
    QStringList prizes; // `ahouxuan`: prize list
    QString fileName; // `afile`: prize-file field
    std::optional<int> interval; // `aspeed`: roll interval slider, kSpeedMin to kSpeedMax

    static QStringList keys();
    void write(ProjectDocument &document) const;
    static PrizePart read(const ProjectDocument &document, Failures *failures);
    bool operator==(const PrizePart &other) const = default;
};

// The multi-box window's part, written last.
struct MultiBoxPart
{
    QString source; // `mfile`: "候选名单文件:"
    std::optional<bool> autoShield; // `mautopinbi`: "自动屏蔽已抽取的姓名" (tick)
    std::optional<bool> masking; // `mprotect`: privacy masking (tick)
    QString maskPositions; // `mpinbi`
    QString boxCount; // `m1`: "抽取框数量:" as typed
    QString fontSize; // `m2`: "字号:"
    QString characters; // `m3`: "抽取字数:"
    QString perRow; // `m4`: "每行放多少个抽取框:"
    QString drawCount; // `m5`: "抽取个数:"
    QStringList candidates; // `mhouxuan`
    QStringList shields; // `mpingbi`

    static QStringList keys();
    void write(ProjectDocument &document) const;
    static MultiBoxPart read(const ProjectDocument &document, Failures *failures);
    bool operator==(const MultiBoxPart &other) const = default;
};

// A whole project, as a complete save writes it and a complete load reads it.
struct ProjectData
{
    MainPart main;
    PrizePart prize;
    MultiBoxPart multiBox;
    bool operator==(const ProjectData &other) const = default;
};

// The older comma layout, read only (LoadProject). Fields at fixed positions; a field that is
// missing or cannot be read is nullopt and leaves its control unchanged. Nothing is reported.
struct OlderProject
{
    std::optional<QString> name; // 0
    std::optional<QString> layoutCaption; // 2: "高级>>" compact, anything else extended
    std::array<std::optional<bool>, 4> kinds; // 3-6: "抽数字", "抽文本", "抽题目", "抽奖品"
    std::optional<bool> autoShield; // 7
    std::optional<bool> autoHide; // 8
    std::optional<bool> batchSwitch; // 9: "批量抽取"
    std::optional<bool> winningListSwitch; // 10: "抽取中奖名单"
    std::optional<QString> batchCount; // 13
    std::optional<QString> rollingTime; // 14
    std::optional<QString> rangeStart; // 21
    std::optional<QString> rangeEnd; // 22
    std::array<std::optional<bool>, 5> intervals; // 23-27: "瞬间", "1秒", "3秒", "4秒", "5秒"
    std::optional<double> resultFontSize; // 28, points
    std::optional<bool> centreMark; // 30: "居中" ticked
    // 31-33. Present only when the text reaches position 31: then all three lists are replaced
    // (a missing one by an empty list). A short text, such as a dropped name file, keeps them.
    std::optional<QStringList> candidates;
    std::optional<QStringList> shields;
    std::optional<QStringList> questionRecords;
    std::optional<bool> privacyProtection; // 40
    std::optional<QStringList> awardNames; // 42: piece i belongs to data row i + 1
    std::optional<QStringList> awardCounts; // 43
    std::optional<int> awardRowCount; // 44: rows including the header row

    static OlderProject parse(const QString &text);
    // The award table after the load: `awardRowCount` - 1 rows (rows beyond are dropped, added
    // rows start empty), each cell taken from its piece where there is one; nullopt when
    // position 44 is unusable and the table stays as it was.
    std::optional<AwardRows> awardRows(const AwardRows &current) const;
};

} // namespace Project

// Reading and writing whole files. Every save is one atomic write that keeps the file's other
// lines; nothing is written when an existing file cannot be read.
namespace ProjectFile {

inline constexpr char16_t kFilter[] = u"工程文件(*.vmprj)|*.vmprj";

// True when the first non-blank line is the "[PRJinformation]" header: such a file is never split
// at commas.
bool isCurrentLayout(const QString &text);

struct SaveResult
{
    bool ok = true;
    QString error; // the system's reason when !ok
    // The warning to show instead of the success message.
    QString warning() const { return Project::saveWarning(Project::FileAccess); }
};

SaveResult save(const QString &path, const Project::MainPart &part);
SaveResult save(const QString &path, const Project::PrizePart &part);
SaveResult save(const QString &path, const Project::MultiBoxPart &part);
SaveResult save(const QString &path, const Project::ProjectData &data); // all three, one write
// Whatever `write` puts into the file's document, in one write.
SaveResult save(const QString &path, const std::function<void(Project::ProjectDocument &)> &write);

// Any part of the same file, read in one go. A missing file reads as empty (every tick, truth
// and whole-number key then fails with 13); `readable` is false when an existing file could not
// be read, which also reads as empty.
struct Loaded
{
    Project::ProjectData data;
    Project::Failures mainFailures;
    Project::Failures prizeFailures;
    Project::Failures multiBoxFailures;
    bool exists = false;
    bool readable = true;
    QString error;
};
Loaded load(const QString &path);

// A dropped or opened file: a file in the older layout is parsed as such; a current-layout file is read by its
// keys (main part only) instead of being split at commas.
struct AnyLayout
{
    bool readable = false;
    QString error;
    bool current = false;
    Project::MainPart main; // when current
    Project::Failures failures; // when current
    Project::OlderProject older; // when not current
};
AnyLayout loadAnyLayout(const QString &path);

} // namespace ProjectFile
