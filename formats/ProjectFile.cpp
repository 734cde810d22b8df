/*
 * Converts project settings to and from one INI section, and reads an older comma-separated
 * layout. escapeValue turns every value into single-line text that keeps line breaks, edge blanks,
 * the escape sign and lone surrogates, and lists are joined with backslashes before escaping.
 * ProjectDocument puts raw, text, list, table and typed accessors on top of that. Each part lists
 * its keys once in a template function, which a writer, a reader that gathers failures, or a key
 * lister walks. ProjectFile::save loads the existing file, lets parts write over it and saves it
 * back, so keys that no part writes keep their stored value.
 */
#include "ProjectFile.h"

#include "TextCodec.h"

#include <QFileInfo>

#include <cmath>

namespace Project {

namespace {

// Every escape is this sign followed by one code letter: n, l, r, or u with four hex digits.
constexpr QChar kEscape = QChar(0x21B5); // "↵"

QString section()
{
    return QString::fromUtf16(Ini::kProjectSection);
}

// A space gives "↵u0020" and the escape sign gives "↵u21B5": always four upper-case digits, since
// a QChar is one 16-bit unit.
void appendUnit(QString &out, QChar c)
{
    out += kEscape;
    out += u'u';
    out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

// Either case is accepted, so lower-case hex still decodes; -1 marks a non-digit.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

QString truthText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A tick is a whole number that a two-state check box accepts.
std::optional<bool> tickFrom(const QString &text, int *error)
{
    // "0.6" rounds to 1 and counts as ticked, "2" parses but gives InvalidValue, and "x" gives
    // parseWhole16's TypeMismatch.
    const WholeNumber number = parseWhole16(text);
    if (number.error) {
        *error = number.error;
        return std::nullopt;
    }
    if (number.value != 0 && number.value != 1) {
        *error = InvalidValue;
        return std::nullopt;
    }
    return number.value == 1;
}

// An enum value as an int, paired with the word stored for it in the file.
struct Word
{
    int value;
    const char16_t *text;
};

constexpr Word kDrawKinds[] = {{int(DrawKind::Number), u"number"},
                               {int(DrawKind::Name), u"name"},
                               {int(DrawKind::Question), u"question"},
                               {int(DrawKind::Award), u"award"},
                               {int(DrawKind::Multi), u"muilt"}};
constexpr Word kLayoutModes[] = {{int(LayoutMode::Compact), u"高级"}, {int(LayoutMode::Extended), u"简洁"}};
// The words are compared as strings, so "3.0" reads back as None, not ThreeSeconds.
constexpr Word kIntervals[] = {{int(BatchInterval::Instant), u"0"},
                               {int(BatchInterval::OneSecond), u"1"},
                               {int(BatchInterval::ThreeSeconds), u"3"},
                               {int(BatchInterval::FourSeconds), u"4"},
                               {int(BatchInterval::FiveSeconds), u"5"}};
constexpr Word kSwitches[] = {{int(FunctionSwitch::Batch), u"piliangchouquxingming"},
                              {int(FunctionSwitch::WinningList), u"piliangchouzhongjiang"}};

// Option words compare exactly; an unknown word is 0, the enums' None.
template<typename Enum, size_t N>
Enum wordValue(const QString &text, const Word (&words)[N])
{
    for (const Word &word : words) {
        if (text == QStringView(word.text))
            return Enum(word.value);
    }
    return Enum(0);
}

template<typename Enum, size_t N>
QString wordText(Enum value, const Word (&words)[N])
{
    // A value not in the table, None included, gives an empty string.
    for (const Word &word : words) {
        if (word.value == int(value))
            return QString::fromUtf16(word.text);
    }
    return {};
}

} // namespace

QString saveWarning(int code)
{
    // The fixed message with the numeric code appended; loadWarning does the same for reading.
    return QStringLiteral("生成工程文件时发生错误,自动忽略错误,错误代码:") + QString::number(code);
}

QString loadWarning(int code)
{
    return QStringLiteral("读取工程文件时发生错误,自动忽略错误,错误代码:") + QString::number(code);
}

// Gives single-line text: "a\r\nb " becomes "a↵nb↵u0020", and a value needing none of this is
// returned as it is.
QString escapeValue(const QString &value)
{
    const qsizetype n = value.size();
    qsizetype lead = 0;
    // Counts the leading blanks, not counting CR or LF, which are escaped by their own codes.
    while (lead < n && value.at(lead).isSpace() && value.at(lead) != u'\r' && value.at(lead) != u'\n')
        ++lead;
    qsizetype trailStart = n;
    // Stops at lead, so an all-blank value counts only as leading: " " becomes "↵u0020".
    while (trailStart > lead && value.at(trailStart - 1).isSpace() && value.at(trailStart - 1) != u'\r'
           && value.at(trailStart - 1) != u'\n')
        --trailStart;

    bool plain = lead == 0 && trailStart == n;
    for (qsizetype i = 0; plain && i < n; ++i) {
        const QChar c = value.at(i);
        plain = c != u'\r' && c != u'\n' && c != kEscape && c != QChar(u'\0') && !c.isSurrogate();
    }
    QString out;
    if (plain) {
        out = value;
    } else {
        out.reserve(n + 16);
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = value.at(i);
            // A CR LF pair becomes the one code "↵n", and a lone CR becomes "↵r".
            if (c == u'\r') {
                if (i + 1 < n && value.at(i + 1) == u'\n') {
                    out += kEscape;
                    out += u'n';
                    ++i;
                } else {
                    out += kEscape;
                    out += u'r';
                }
            } else if (c == u'\n') {
                out += kEscape;
                out += u'l';
            } else if (c.isHighSurrogate() && i + 1 < n && value.at(i + 1).isLowSurrogate()) {
                out += c;
                out += value.at(++i);
            } else if (i < lead || i >= trailStart || c == kEscape || c == QChar(u'\0') || c.isSurrogate()) {
                appendUnit(out, c);
            } else {
                out += c;
            }
        }
    }
    // The reader takes away one pair of enclosing quotes.
    if (out.size() >= 2 && (out.front() == u'"' || out.front() == u'\'') && out.back() == out.front()) {
        // Escaping the first quote breaks the pair: "\"x\"" is stored as "↵u0022x\"".
        const QChar quote = out.front();
        QString unit;
        appendUnit(unit, quote);
        out.replace(0, 1, unit);
    }
    return out;
}

// Undoes escapeValue; text with no escape sign is returned unchanged.
QString unescapeValue(const QString &stored)
{
    qsizetype i = stored.indexOf(kEscape);
    if (i < 0)
        return stored;
    QString out = stored.left(i);
    const qsizetype n = stored.size();
    for (; i < n; ++i) {
        const QChar c = stored.at(i);
        // An escape sign in the last position is kept literally.
        if (c != kEscape || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar code = stored.at(i + 1);
        if (code == u'n') {
            out += QLatin1String("\r\n");
            ++i;
        } else if (code == u'l') {
            out += u'\n';
            ++i;
        } else if (code == u'r') {
            out += u'\r';
            ++i;
        } else if (code == u'u' && i + 5 < n) {
            int unit = 0;
            for (int k = 2; k <= 5 && unit >= 0; ++k) {
                const int digit = hexDigit(stored.at(i + k));
                unit = digit < 0 ? -1 : unit * 16 + digit;
            }
            // On a bad digit the sign is kept and decoding goes on from the next character, so
            // "↵uZZ12" stays as it is.
            if (unit < 0) {
                out += c;
                continue;
            }
            out += QChar(char16_t(unit));
            i += 5;
        } else {
            out += c;
        }
    }
    return out;
}

// Every item is followed by a backslash: ["a","b"] gives "a\b\", and an empty list gives "".
QString joinList(const QStringList &items)
{
    qsizetype size = 0;
    for (const QString &item : items)
        size += item.size() + 1;
    QString value;
    value.reserve(size);
    for (const QString &item : items) {
        value += item;
        value += u'\\';
    }
    return value;
}

// Only pieces ended by a backslash are taken, which undoes joinList: "a\b\" gives ["a","b"], while
// "a\b" gives ["a"].
QStringList splitList(const QString &value)
{
    QStringList items;
    qsizetype start = 0;
    for (qsizetype at = value.indexOf(u'\\'); at >= 0; at = value.indexOf(u'\\', start)) {
        items.append(value.mid(start, at - start));
        start = at + 1;
    }
    return items;
}

std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok); // C locale, surrounding blanks allowed
    // Infinity and NaN are refused, so range checks later compare finite numbers only.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "2.5" gives 2, "3.5" gives 4, "-32768.4" gives -32768, "40000" gives Overflow, and "" gives
// TypeMismatch. An error of 0 means success.
WholeNumber parseWhole16(const QString &text)
{
    const std::optional<double> number = parseNumber(text);
    if (!number)
        return {0, TypeMismatch};
    const double rounded = std::nearbyint(*number); // half to even
    if (rounded < -32768.0 || rounded > 32767.0)
        return {0, Overflow};
    return {int(rounded), 0};
}

std::optional<bool> parseTruth(const QString &text)
{
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Falls back to numbers: "0" is false, "-1" and "0.5" are true, and "yes" fails.
    if (const std::optional<double> number = parseNumber(word))
        return *number != 0.0;
    return std::nullopt;
}

// --- ProjectDocument ---

bool ProjectDocument::load(const QString &path, QString *error)
{
    return m_ini.load(path, error);
}

bool ProjectDocument::save(const QString &path, QString *error) const
{
    return m_ini.save(path, error);
}

bool ProjectDocument::contains(const QString &key) const
{
    // Every key of the document lies in the one project section.
    return m_ini.contains(section(), key);
}

QString ProjectDocument::raw(const QString &key) const
{
    return m_ini.value(section(), key);
}

void ProjectDocument::setRaw(const QString &key, const QString &value)
{
    m_ini.setValue(section(), key, value);
}

// text is raw decoded by unescapeValue, and list splits text, so a list is escaped as a whole and
// not per item.
QString ProjectDocument::text(const QString &key) const
{
    return unescapeValue(raw(key));
}

void ProjectDocument::setText(const QString &key, const QString &value)
{
    setRaw(key, escapeValue(value));
}

QStringList ProjectDocument::list(const QString &key) const
{
    return splitList(text(key));
}

void ProjectDocument::setList(const QString &key, const QStringList &items)
{
    setText(key, joinList(items));
}

AwardRows ProjectDocument::table(const QString &nameKey, const QString &countKey) const
{
    // Rows follow the names: names [A,B,C] with counts [1] give (A,1), (B,""), (C,""), and extra
    // counts are dropped.
    const QStringList names = list(nameKey);
    const QStringList counts = list(countKey);
    AwardRows rows;
    rows.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        rows.append({names.at(i), i < counts.size() ? counts.at(i) : QString()});
    return rows;
}

void ProjectDocument::setTable(const QString &nameKey, const QString &countKey, const AwardRows &rows)
{
    QStringList names;
    QStringList counts;
    names.reserve(rows.size());
    counts.reserve(rows.size());
    for (const AwardRow &row : rows) {
        names.append(row.name);
        counts.append(row.count);
    }
    // Both keys are written even when there are no rows, as empty lists.
    setList(nameKey, names);
    setList(countKey, counts);
}

std::optional<bool> ProjectDocument::tick(const QString &key, Failures *failures) const
{
    int error = 0;
    const std::optional<bool> value = tickFrom(text(key), &error);
    if (!value && failures)
        failures->append({key, error});
    return value;
}

void ProjectDocument::setTick(const QString &key, bool ticked)
{
    // Plain digits need no escaping, so the value is stored raw; setTruth and setWholeNumber do
    // the same.
    setRaw(key, ticked ? QStringLiteral("1") : QStringLiteral("0"));
}

std::optional<bool> ProjectDocument::truth(const QString &key, Failures *failures) const
{
    const std::optional<bool> value = parseTruth(text(key));
    if (!value && failures)
        failures->append({key, TypeMismatch});
    return value;
}

void ProjectDocument::setTruth(const QString &key, bool value)
{
    setRaw(key, truthText(value));
}

std::optional<int> ProjectDocument::wholeNumber(const QString &key, int min, int max, Failures *failures) const
{
    const WholeNumber number = parseWhole16(text(key));
    int error = number.error;
    // With min 1 and max 10, "12" parses but gives InvalidValue, and "abc" gives TypeMismatch.
    if (!error && (number.value < min || number.value > max))
        error = InvalidValue;
    if (error) {
        if (failures)
            failures->append({key, error});
        return std::nullopt;
    }
    return number.value;
}

void ProjectDocument::setWholeNumber(const QString &key, int value)
{
    setRaw(key, QString::number(value));
}

// --- the three parts ---
//
// Each part's keys are listed once, beside the member they hold, in the order they are written.
// The same list writes, reads and names the keys: a visitor is handed every key with its member.

namespace {

// Writes every key whose member has a value.
struct KeyWriter
{
    ProjectDocument &document;

    void text(const char16_t *key, const QString &value) { document.setText(QString::fromUtf16(key), value); }
    void list(const char16_t *key, const QStringList &value) { document.setList(QString::fromUtf16(key), value); }
    void table(const char16_t *nameKey, const char16_t *countKey, const AwardRows &rows)
    {
        document.setTable(QString::fromUtf16(nameKey), QString::fromUtf16(countKey), rows);
    }
    // An empty optional writes nothing, so the key keeps the value loaded before the write.
    void tick(const char16_t *key, const std::optional<bool> &value)
    {
        if (value)
            document.setTick(QString::fromUtf16(key), *value);
    }
    void truth(const char16_t *key, const std::optional<bool> &value)
    {
        if (value)
            document.setTruth(QString::fromUtf16(key), *value);
    }
    void whole(const char16_t *key, const std::optional<int> &value, int, int)
    {
        if (value)
            document.setWholeNumber(QString::fromUtf16(key), *value);
    }
    // `skipNone`: a None writes nothing, so the file keeps an earlier save's word.
    template<typename Enum, size_t N>
    void word(const char16_t *key, const Enum &value, const Word (&words)[N], bool skipNone)
    {
        // With skipNone false, a None is written as the empty word from wordText.
        if (!(skipNone && value == Enum(0)))
            document.setText(QString::fromUtf16(key), wordText(value, words));
    }
};

// Reads every key into its member, listing the failures.
struct KeyReader
{
    const ProjectDocument &document;
    Failures *failures;

    // text and list never fail; only tick, truth and whole record failures.
    void text(const char16_t *key, QString &value) { value = document.text(QString::fromUtf16(key)); }
    void list(const char16_t *key, QStringList &value) { value = document.list(QString::fromUtf16(key)); }
    void table(const char16_t *nameKey, const char16_t *countKey, AwardRows &rows)
    {
        rows = document.table(QString::fromUtf16(nameKey), QString::fromUtf16(countKey));
    }
    void tick(const char16_t *key, std::optional<bool> &value)
    {
        value = document.tick(QString::fromUtf16(key), failures);
    }
    void truth(const char16_t *key, std::optional<bool> &value)
    {
        value = document.truth(QString::fromUtf16(key), failures);
    }
    void whole(const char16_t *key, std::optional<int> &value, int min, int max)
    {
        value = document.wholeNumber(QString::fromUtf16(key), min, max, failures);
    }
    // An unknown word becomes None without any failure being recorded.
    template<typename Enum, size_t N>
    void word(const char16_t *key, Enum &value, const Word (&words)[N], bool)
    {
        value = wordValue<Enum>(document.text(QString::fromUtf16(key)), words);
    }
};

// Names the keys in their order.
struct KeyLister
{
    QStringList keys;

    // Each method accepts any further arguments and ignores them, so each call in the key lists
    // compiles with the lister.
    template<typename... Rest>
    void text(const char16_t *key, Rest &&...)
    {
        keys.append(QString::fromUtf16(key));
    }
    template<typename... Rest>
    void list(const char16_t *key, Rest &&...)
    {
        keys.append(QString::fromUtf16(key));
    }
    template<typename... Rest>
    void tick(const char16_t *key, Rest &&...)
    {
        keys.append(QString::fromUtf16(key));
    }
    template<typename... Rest>
    void truth(const char16_t *key, Rest &&...)
    {
        keys.append(QString::fromUtf16(key));
    }
    template<typename... Rest>
    void whole(const char16_t *key, Rest &&...)
    {
        keys.append(QString::fromUtf16(key));
    }
    template<typename... Rest>
    void word(const char16_t *key, Rest &&...)
    {
        keys.append(QString::fromUtf16(key));
    }
    template<typename... Rest>
    void table(const char16_t *nameKey, const char16_t *countKey, Rest &&...)
    {
        // A table names two keys, the name key first.
        keys.append(QString::fromUtf16(nameKey));
        keys.append(QString::fromUtf16(countKey));
    }
};

// The main window's keys. Part is MainPart or const MainPart.
template<typename Part, typename Visitor>
void mainKeys(Part &p, Visitor &v)
{
    // With a const Part, KeyWriter binds to const members; with a non-const Part, KeyReader can
    // assign them. The calls below set the write order.
    v.text(u"prjname", p.name);
    v.word(u"mode", p.kind, kDrawKinds, true);
    v.word(u"Smode", p.layout, kLayoutModes, true);
    v.text(u"nsmall", p.rangeStart);
    v.text(u"nbig", p.rangeEnd);
    v.text(u"nstep", p.rangeStep);
    v.text(u"namefile", p.nameSource);
    v.text(u"numfile", p.questionSource);
    v.tick(u"protect", p.privacyProtection);
    v.text(u"protectneirong", p.maskPositions);
    v.tick(u"autohide", p.autoHide);
    v.tick(u"autodelete", p.autoShield);
    v.truth(u"t2", p.rolling);
    v.truth(u"t3", p.flashing);
    v.truth(u"c1", p.startEnabled);
    v.truth(u"c2", p.confirmEnabled);
    v.text(u"chouqugeshu", p.batchCount);
    v.text(u"gundongshijian", p.rollingTime);
    v.text(u"meihanggushi", p.batchDrawn);
    v.word(u"shijianjiange", p.batchInterval, kIntervals, false);
    v.word(u"pimode", p.batchFunction, kSwitches, false);
    v.text(u"piliangchouquxingming", p.batchText);
    v.text(u"piliangchouzhongjiang", p.winningText);
    v.table(u"jiangxiangming", u"jiangxiangshu", p.awards);
    v.table(u"jiangxiangming1", u"jiangxiangshu1", p.remainingAwards);
    v.list(u"question", p.questionRecords);
    v.list(u"houxuan", p.candidates);
    v.list(u"pibi", p.shields);
    v.text(u"showing", p.display);
    v.text(u"qshow", p.questionText);
    v.text(u"qshow2", p.answer);
    v.text(u"qshow3", p.explanation);
    v.text(u"qshow4", p.questionNumber);
    v.text(u"qshow5", p.timeLimit);
    v.text(u"qshow6", p.score);
    v.text(u"qshow7", p.totalScore);
    v.text(u"qstate", p.answerCaption);
    // The limits are checked only by KeyReader through wholeNumber; KeyWriter ignores them.
    v.whole(u"speed", p.speed, kSpeedMin, kSpeedMax);
}

template<typename Part, typename Visitor>
void prizeKeys(Part &p, Visitor &v)
{
    v.text(u"ashowing", p.shownName);
    v.list(u"ahouxuan", p.prizes);
    v.text(u"afile", p.fileName);
    v.whole(u"aspeed", p.interval, kSpeedMin, kSpeedMax);
}

template<typename Part, typename Visitor>
void multiBoxKeys(Part &p, Visitor &v)
{
    v.text(u"mfile", p.source);
    v.tick(u"mautopinbi", p.autoShield);
    v.tick(u"mprotect", p.masking);
    v.text(u"mpinbi", p.maskPositions);
    v.text(u"m1", p.boxCount);
    v.text(u"m2", p.fontSize);
    v.text(u"m3", p.characters);
    v.text(u"m4", p.perRow);
    v.text(u"m5", p.drawCount);
    v.list(u"mhouxuan", p.candidates);
    v.list(u"mpingbi", p.shields);
}

} // namespace

QStringList MainPart::keys()
{
    // The default part serves only to drive the lister; its values are never used.
    MainPart part;
    KeyLister lister;
    mainKeys(part, lister);
    return lister.keys;
}

void MainPart::write(ProjectDocument &document) const
{
    KeyWriter writer{document};
    mainKeys(*this, writer);
}

MainPart MainPart::read(const ProjectDocument &document, Failures *failures)
{
    // Every member listed in mainKeys is assigned by the reader, and any other member keeps its
    // default.
    MainPart part;
    KeyReader reader{document, failures};
    mainKeys(part, reader);
    return part;
}

QStringList PrizePart::keys()
{
    PrizePart part;
    KeyLister lister;
    prizeKeys(part, lister);
    return lister.keys;
}

void PrizePart::write(ProjectDocument &document) const
{
    KeyWriter writer{document};
    prizeKeys(*this, writer);
}

PrizePart PrizePart::read(const ProjectDocument &document, Failures *failures)
{
    PrizePart part;
    KeyReader reader{document, failures};
    prizeKeys(part, reader);
    return part;
}

QStringList MultiBoxPart::keys()
{
    MultiBoxPart part;
    KeyLister lister;
    multiBoxKeys(part, lister);
    return lister.keys;
}

void MultiBoxPart::write(ProjectDocument &document) const
{
    KeyWriter writer{document};
    multiBoxKeys(*this, writer);
}

MultiBoxPart MultiBoxPart::read(const ProjectDocument &document, Failures *failures)
{
    MultiBoxPart part;
    KeyReader reader{document, failures};
    multiBoxKeys(part, reader);
    return part;
}

// --- the older comma layout ---

OlderProject OlderProject::parse(const QString &text)
{
    // Fields are taken by position, and an index past the end gives nullopt, so a short file
    // leaves the later members unset.
    const QStringList fields = text.split(u',');
    const auto field = [&](qsizetype i) -> std::optional<QString> {
        if (i < fields.size())
            return fields.at(i);
        return std::nullopt;
    };
    const auto truth = [&](qsizetype i) -> std::optional<bool> {
        if (const std::optional<QString> f = field(i))
            return parseTruth(*f);
        return std::nullopt;
    };
    const auto tick = [&](qsizetype i) -> std::optional<bool> {
        if (const std::optional<QString> f = field(i)) {
            int error = 0;
            // The error code is dropped; an unreadable tick simply stays unset.
            return tickFrom(*f, &error);
        }
        return std::nullopt;
    };
    // Unlike splitList, this keeps the last piece: "a\b" gives ["a","b"], and "a\b\" gives
    // ["a","b",""].
    const auto pieces = [&](qsizetype i) -> std::optional<QStringList> {
        if (const std::optional<QString> f = field(i))
            return f->split(u'\\');
        return std::nullopt;
    };

    OlderProject p;
    p.name = field(0);
    p.layoutCaption = field(2);
    // Fields 3 to 6 are four kind flags, and fields 23 to 27 below are five interval flags.
    for (int k = 0; k < 4; ++k)
        p.kinds[k] = truth(3 + k);
    p.autoShield = tick(7);
    p.autoHide = tick(8);
    p.batchSwitch = truth(9);
    p.winningListSwitch = truth(10);
    p.batchCount = field(13);
    p.rollingTime = field(14);
    p.rangeStart = field(21);
    p.rangeEnd = field(22);
    for (int k = 0; k < 5; ++k)
        p.intervals[k] = truth(23 + k);
    if (const std::optional<QString> f = field(28)) {
        const std::optional<double> size = parseNumber(*f);
        // Zero, a negative value or a non-number leaves the font size unset.
        if (size && *size > 0)
            p.resultFontSize = size;
    }
    p.centreMark = truth(30);
    // The three lists are set only when field 31 exists; a missing field 32 or 33 then gives an
    // empty list.
    if (fields.size() > 31) {
        p.candidates = splitList(fields.at(31));
        p.shields = splitList(field(32).value_or(QString()));
        p.questionRecords = splitList(field(33).value_or(QString()));
    }
    p.privacyProtection = tick(40);
    p.awardNames = pieces(42);
    p.awardCounts = pieces(43);
    if (std::optional<QString> f = field(44)) {
        // Spaces inside are removed too, so "1 2" is read as 12.
        f->remove(u' ');
        const WholeNumber rows = parseWhole16(*f);
        if (!rows.error && rows.value >= 1)
            p.awardRowCount = rows.value;
    }
    return p;
}

// With awardRowCount 4 and five current rows, the first three are kept. Names ["A","B"] replace
// the names of rows 0 and 1, and row 2 keeps its current name. A count of 1 gives no rows, and
// fewer current rows are padded with empty ones.
std::optional<AwardRows> OlderProject::awardRows(const AwardRows &current) const
{
    if (!awardRowCount)
        return std::nullopt;
    AwardRows rows = current.mid(0, *awardRowCount - 1);
    rows.resize(*awardRowCount - 1);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (awardNames && r < awardNames->size())
            rows[r].name = awardNames->at(r);
        if (awardCounts && r < awardCounts->size())
            rows[r].count = awardCounts->at(r);
    }
    return rows;
}

} // namespace Project

namespace ProjectFile {

using namespace Project;

// Only the first non-blank line decides: "\n\n  [abc" has the section name "abc".
bool isCurrentLayout(const QString &text)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        // A line ends at CR or LF, so CR LF leaves an empty line, which the trim then skips.
        while (end < n && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start).trimmed();
        if (!line.isEmpty()) {
            // The header as the INI reader takes it: the name inside the brackets, or the rest of
            // the line when the closing bracket is missing.
            if (!line.startsWith(u'['))
                return false;
            const qsizetype close = line.indexOf(u']');
            const QStringView name = close < 0 ? line.mid(1) : line.mid(1, close - 1);
            // Case is ignored, and so are blanks inside the brackets, so "[ name ]" matches
            // "name".
            return name.trimmed().compare(QStringView(Ini::kProjectSection), Qt::CaseInsensitive) == 0;
        }
        start = end + 1;
    }
    return false;
}

// Loads first so that keys outside the written part, and other sections, are kept; if loading
// fails nothing is written and ok is false with the error.
SaveResult save(const QString &path, const std::function<void(ProjectDocument &)> &write)
{
    SaveResult result;
    ProjectDocument document;
    if (!document.load(path, &result.error)) {
        result.ok = false;
        return result;
    }
    write(document);
    if (!document.save(path, &result.error))
        result.ok = false;
    return result;
}

SaveResult save(const QString &path, const MainPart &part)
{
    return save(path, [&](ProjectDocument &d) { part.write(d); });
}

SaveResult save(const QString &path, const PrizePart &part)
{
    return save(path, [&](ProjectDocument &d) { part.write(d); });
}

SaveResult save(const QString &path, const MultiBoxPart &part)
{
    return save(path, [&](ProjectDocument &d) { part.write(d); });
}

SaveResult save(const QString &path, const ProjectData &data)
{
    // The parts write in the order main, prize, multi-box, all into one document that is saved
    // once.
    return save(path, [&](ProjectDocument &d) {
        data.main.write(d);
        data.prize.write(d);
        data.multiBox.write(d);
    });
}

Loaded load(const QString &path)
{
    Loaded loaded;
    // Whether the file exists is recorded apart from whether it could be read.
    loaded.exists = QFileInfo::exists(path);
    ProjectDocument document;
    if (!document.load(path, &loaded.error)) {
        loaded.readable = false;
        // An unreadable file is replaced by an empty document, and all three parts are still read
        // from it, so the data always holds parts.
        document = ProjectDocument();
    }
    loaded.data.main = MainPart::read(document, &loaded.mainFailures);
    loaded.data.prize = PrizePart::read(document, &loaded.prizeFailures);
    loaded.data.multiBox = MultiBoxPart::read(document, &loaded.multiBoxFailures);
    return loaded;
}

AnyLayout loadAnyLayout(const QString &path)
{
    AnyLayout any;
    // Reads and decodes the text first, since the layout is decided from the text and not from the
    // file name.
    const TextCodec::ReadResult read = TextCodec::readFile(path);
    if (!read.ok) {
        any.error = read.error;
        return any;
    }
    any.readable = true;
    any.current = isCurrentLayout(read.text);
    if (any.current) {
        ProjectDocument document;
        // For the current layout only the main part is read, from the text already decoded.
        document.setContent(read.text);
        any.main = MainPart::read(document, &any.failures);
    } else {
        any.older = OlderProject::parse(read.text);
    }
    return any;
}

} // namespace ProjectFile
