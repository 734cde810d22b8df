#include "ProjectFile.h"

#include "TextCodec.h"

#include <QFileInfo>

#include <cmath>

namespace Project {

namespace {

constexpr QChar kEscape = QChar(0x21B5); // "↵"

QString section()
{
    return QString::fromUtf16(Ini::kProjectSection);
}

void appendUnit(QString &out, QChar c)
{
    out += kEscape;
    out += u'u';
    out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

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
    for (const Word &word : words) {
        if (word.value == int(value))
            return QString::fromUtf16(word.text);
    }
    return {};
}

} // namespace

QString saveWarning(int code)
{
    return QStringLiteral("生成工程文件时发生错误,自动忽略错误,错误代码:") + QString::number(code);
}

QString loadWarning(int code)
{
    return QStringLiteral("读取工程文件时发生错误,自动忽略错误,错误代码:") + QString::number(code);
}

QString escapeValue(const QString &value)
{
    const qsizetype n = value.size();
    qsizetype lead = 0;
    while (lead < n && value.at(lead).isSpace() && value.at(lead) != u'\r' && value.at(lead) != u'\n')
        ++lead;
    qsizetype trailStart = n;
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
        const QChar quote = out.front();
        QString unit;
        appendUnit(unit, quote);
        out.replace(0, 1, unit);
    }
    return out;
}

QString unescapeValue(const QString &stored)
{
    qsizetype i = stored.indexOf(kEscape);
    if (i < 0)
        return stored;
    QString out = stored.left(i);
    const qsizetype n = stored.size();
    for (; i < n; ++i) {
        const QChar c = stored.at(i);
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
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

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

namespace {

void writeTick(ProjectDocument &document, const QString &key, const std::optional<bool> &value)
{
    if (value)
        document.setTick(key, *value);
}

void writeTruth(ProjectDocument &document, const QString &key, const std::optional<bool> &value)
{
    if (value)
        document.setTruth(key, *value);
}

void writeWhole(ProjectDocument &document, const QString &key, const std::optional<int> &value)
{
    if (value)
        document.setWholeNumber(key, *value);
}

} // namespace

QStringList MainPart::keys()
{
    return {QStringLiteral("prjname"),
            QStringLiteral("mode"),
            QStringLiteral("Smode"),
            QStringLiteral("nsmall"),
            QStringLiteral("nbig"),
            QStringLiteral("nstep"),
            QStringLiteral("namefile"),
            QStringLiteral("numfile"),
            QStringLiteral("protect"),
            QStringLiteral("protectneirong"),
            QStringLiteral("autohide"),
            QStringLiteral("autodelete"),
            QStringLiteral("t2"),
            QStringLiteral("t3"),
            QStringLiteral("c1"),
            QStringLiteral("c2"),
            QStringLiteral("chouqugeshu"),
            QStringLiteral("gundongshijian"),
            QStringLiteral("meihanggushi"),
            QStringLiteral("shijianjiange"),
            QStringLiteral("pimode"),
            QStringLiteral("piliangchouquxingming"),
            QStringLiteral("piliangchouzhongjiang"),
            QStringLiteral("jiangxiangming"),
            QStringLiteral("jiangxiangshu"),
            QStringLiteral("jiangxiangming1"),
            QStringLiteral("jiangxiangshu1"),
            QStringLiteral("question"),
            QStringLiteral("houxuan"),
            QStringLiteral("pibi"),
            QStringLiteral("showing"),
            QStringLiteral("qshow"),
            QStringLiteral("qshow2"),
            QStringLiteral("qshow3"),
            QStringLiteral("qshow4"),
            QStringLiteral("qshow5"),
            QStringLiteral("qshow6"),
            QStringLiteral("qshow7"),
            QStringLiteral("qstate"),
            QStringLiteral("speed")};
}

void MainPart::write(ProjectDocument &d) const
{
    d.setText(QStringLiteral("prjname"), prjname);
    if (mode != DrawKind::None)
        d.setText(QStringLiteral("mode"), wordText(mode, kDrawKinds));
    if (Smode != LayoutMode::None)
        d.setText(QStringLiteral("Smode"), wordText(Smode, kLayoutModes));
    d.setText(QStringLiteral("nsmall"), nsmall);
    d.setText(QStringLiteral("nbig"), nbig);
    d.setText(QStringLiteral("nstep"), nstep);
    d.setText(QStringLiteral("namefile"), namefile);
    d.setText(QStringLiteral("numfile"), numfile);
    writeTick(d, QStringLiteral("protect"), protect);
    d.setText(QStringLiteral("protectneirong"), protectneirong);
    writeTick(d, QStringLiteral("autohide"), autohide);
    writeTick(d, QStringLiteral("autodelete"), autodelete);
    writeTruth(d, QStringLiteral("t2"), t2);
    writeTruth(d, QStringLiteral("t3"), t3);
    writeTruth(d, QStringLiteral("c1"), c1);
    writeTruth(d, QStringLiteral("c2"), c2);
    d.setText(QStringLiteral("chouqugeshu"), chouqugeshu);
    d.setText(QStringLiteral("gundongshijian"), gundongshijian);
    d.setText(QStringLiteral("meihanggushi"), meihanggushi);
    d.setText(QStringLiteral("shijianjiange"), wordText(shijianjiange, kIntervals));
    d.setText(QStringLiteral("pimode"), wordText(pimode, kSwitches));
    d.setText(QStringLiteral("piliangchouquxingming"), piliangchouquxingming);
    d.setText(QStringLiteral("piliangchouzhongjiang"), piliangchouzhongjiang);
    d.setTable(QStringLiteral("jiangxiangming"), QStringLiteral("jiangxiangshu"), awards);
    d.setTable(QStringLiteral("jiangxiangming1"), QStringLiteral("jiangxiangshu1"), remainingAwards);
    d.setList(QStringLiteral("question"), question);
    d.setList(QStringLiteral("houxuan"), houxuan);
    d.setList(QStringLiteral("pibi"), pibi);
    d.setText(QStringLiteral("showing"), showing);
    d.setText(QStringLiteral("qshow"), qshow);
    d.setText(QStringLiteral("qshow2"), qshow2);
    d.setText(QStringLiteral("qshow3"), qshow3);
    d.setText(QStringLiteral("qshow4"), qshow4);
    d.setText(QStringLiteral("qshow5"), qshow5);
    d.setText(QStringLiteral("qshow6"), qshow6);
    d.setText(QStringLiteral("qshow7"), qshow7);
    d.setText(QStringLiteral("qstate"), qstate);
    writeWhole(d, QStringLiteral("speed"), speed);
}

MainPart MainPart::read(const ProjectDocument &d, Failures *failures)
{
    MainPart p;
    p.prjname = d.text(QStringLiteral("prjname"));
    p.mode = wordValue<DrawKind>(d.text(QStringLiteral("mode")), kDrawKinds);
    p.Smode = wordValue<LayoutMode>(d.text(QStringLiteral("Smode")), kLayoutModes);
    p.nsmall = d.text(QStringLiteral("nsmall"));
    p.nbig = d.text(QStringLiteral("nbig"));
    p.nstep = d.text(QStringLiteral("nstep"));
    p.namefile = d.text(QStringLiteral("namefile"));
    p.numfile = d.text(QStringLiteral("numfile"));
    p.protect = d.tick(QStringLiteral("protect"), failures);
    p.protectneirong = d.text(QStringLiteral("protectneirong"));
    p.autohide = d.tick(QStringLiteral("autohide"), failures);
    p.autodelete = d.tick(QStringLiteral("autodelete"), failures);
    p.t2 = d.truth(QStringLiteral("t2"), failures);
    p.t3 = d.truth(QStringLiteral("t3"), failures);
    p.c1 = d.truth(QStringLiteral("c1"), failures);
    p.c2 = d.truth(QStringLiteral("c2"), failures);
    p.chouqugeshu = d.text(QStringLiteral("chouqugeshu"));
    p.gundongshijian = d.text(QStringLiteral("gundongshijian"));
    p.meihanggushi = d.text(QStringLiteral("meihanggushi"));
    p.shijianjiange = wordValue<BatchInterval>(d.text(QStringLiteral("shijianjiange")), kIntervals);
    p.pimode = wordValue<FunctionSwitch>(d.text(QStringLiteral("pimode")), kSwitches);
    p.piliangchouquxingming = d.text(QStringLiteral("piliangchouquxingming"));
    p.piliangchouzhongjiang = d.text(QStringLiteral("piliangchouzhongjiang"));
    p.awards = d.table(QStringLiteral("jiangxiangming"), QStringLiteral("jiangxiangshu"));
    p.remainingAwards = d.table(QStringLiteral("jiangxiangming1"), QStringLiteral("jiangxiangshu1"));
    p.question = d.list(QStringLiteral("question"));
    p.houxuan = d.list(QStringLiteral("houxuan"));
    p.pibi = d.list(QStringLiteral("pibi"));
    p.showing = d.text(QStringLiteral("showing"));
    p.qshow = d.text(QStringLiteral("qshow"));
    p.qshow2 = d.text(QStringLiteral("qshow2"));
    p.qshow3 = d.text(QStringLiteral("qshow3"));
    p.qshow4 = d.text(QStringLiteral("qshow4"));
    p.qshow5 = d.text(QStringLiteral("qshow5"));
    p.qshow6 = d.text(QStringLiteral("qshow6"));
    p.qshow7 = d.text(QStringLiteral("qshow7"));
    p.qstate = d.text(QStringLiteral("qstate"));
    p.speed = d.wholeNumber(QStringLiteral("speed"), kSpeedMin, kSpeedMax, failures);
    return p;
}

QStringList PrizePart::keys()
{
    return {QStringLiteral("ashowing"), QStringLiteral("ahouxuan"), QStringLiteral("afile"), QStringLiteral("aspeed")};
}

void PrizePart::write(ProjectDocument &d) const
{
    d.setText(QStringLiteral("ashowing"), ashowing);
    d.setList(QStringLiteral("ahouxuan"), ahouxuan);
    d.setText(QStringLiteral("afile"), afile);
    writeWhole(d, QStringLiteral("aspeed"), aspeed);
}

PrizePart PrizePart::read(const ProjectDocument &d, Failures *failures)
{
    PrizePart p;
    p.ashowing = d.text(QStringLiteral("ashowing"));
    p.ahouxuan = d.list(QStringLiteral("ahouxuan"));
    p.afile = d.text(QStringLiteral("afile"));
    p.aspeed = d.wholeNumber(QStringLiteral("aspeed"), kSpeedMin, kSpeedMax, failures);
    return p;
}

QStringList MultiBoxPart::keys()
{
    return {QStringLiteral("mfile"), QStringLiteral("mautopinbi"), QStringLiteral("mprotect"), QStringLiteral("mpinbi"),
            QStringLiteral("m1"),    QStringLiteral("m2"),         QStringLiteral("m3"),       QStringLiteral("m4"),
            QStringLiteral("m5"),    QStringLiteral("mhouxuan"),   QStringLiteral("mpingbi")};
}

void MultiBoxPart::write(ProjectDocument &d) const
{
    d.setText(QStringLiteral("mfile"), mfile);
    writeTick(d, QStringLiteral("mautopinbi"), mautopinbi);
    writeTick(d, QStringLiteral("mprotect"), mprotect);
    d.setText(QStringLiteral("mpinbi"), mpinbi);
    d.setText(QStringLiteral("m1"), m1);
    d.setText(QStringLiteral("m2"), m2);
    d.setText(QStringLiteral("m3"), m3);
    d.setText(QStringLiteral("m4"), m4);
    d.setText(QStringLiteral("m5"), m5);
    d.setList(QStringLiteral("mhouxuan"), mhouxuan);
    d.setList(QStringLiteral("mpingbi"), mpingbi);
}

MultiBoxPart MultiBoxPart::read(const ProjectDocument &d, Failures *failures)
{
    MultiBoxPart p;
    p.mfile = d.text(QStringLiteral("mfile"));
    p.mautopinbi = d.tick(QStringLiteral("mautopinbi"), failures);
    p.mprotect = d.tick(QStringLiteral("mprotect"), failures);
    p.mpinbi = d.text(QStringLiteral("mpinbi"));
    p.m1 = d.text(QStringLiteral("m1"));
    p.m2 = d.text(QStringLiteral("m2"));
    p.m3 = d.text(QStringLiteral("m3"));
    p.m4 = d.text(QStringLiteral("m4"));
    p.m5 = d.text(QStringLiteral("m5"));
    p.mhouxuan = d.list(QStringLiteral("mhouxuan"));
    p.mpingbi = d.list(QStringLiteral("mpingbi"));
    return p;
}

// --- the older comma layout ---

OlderProject OlderProject::parse(const QString &text)
{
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
            return tickFrom(*f, &error);
        }
        return std::nullopt;
    };
    const auto pieces = [&](qsizetype i) -> std::optional<QStringList> {
        if (const std::optional<QString> f = field(i))
            return f->split(u'\\');
        return std::nullopt;
    };

    OlderProject p;
    p.prjname = field(0);
    p.layoutCaption = field(2);
    for (int k = 0; k < 4; ++k)
        p.kinds[k] = truth(3 + k);
    p.autodelete = tick(7);
    p.autohide = tick(8);
    p.batchSwitch = truth(9);
    p.winningListSwitch = truth(10);
    p.chouqugeshu = field(13);
    p.gundongshijian = field(14);
    p.nsmall = field(21);
    p.nbig = field(22);
    for (int k = 0; k < 5; ++k)
        p.intervals[k] = truth(23 + k);
    if (const std::optional<QString> f = field(28)) {
        const std::optional<double> size = parseNumber(*f);
        if (size && *size > 0)
            p.resultFontSize = size;
    }
    p.alignCenter = truth(30);
    if (fields.size() > 31) {
        p.houxuan = splitList(fields.at(31));
        p.pibi = splitList(field(32).value_or(QString()));
        p.question = splitList(field(33).value_or(QString()));
    }
    p.protect = tick(40);
    p.awardNames = pieces(42);
    p.awardCounts = pieces(43);
    if (std::optional<QString> f = field(44)) {
        f->remove(u' ');
        const WholeNumber rows = parseWhole16(*f);
        if (!rows.error && rows.value >= 1)
            p.awardRowCount = rows.value;
    }
    return p;
}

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

bool isCurrentLayout(const QString &text)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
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
            return name.trimmed().compare(QStringView(Ini::kProjectSection), Qt::CaseInsensitive) == 0;
        }
        start = end + 1;
    }
    return false;
}

namespace {

template<typename Part>
SaveResult saveParts(const QString &path, const Part &write)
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

} // namespace

SaveResult save(const QString &path, const MainPart &part)
{
    return saveParts(path, [&](ProjectDocument &d) { part.write(d); });
}

SaveResult save(const QString &path, const PrizePart &part)
{
    return saveParts(path, [&](ProjectDocument &d) { part.write(d); });
}

SaveResult save(const QString &path, const MultiBoxPart &part)
{
    return saveParts(path, [&](ProjectDocument &d) { part.write(d); });
}

SaveResult save(const QString &path, const ProjectData &data)
{
    return saveParts(path, [&](ProjectDocument &d) {
        data.main.write(d);
        data.prize.write(d);
        data.multiBox.write(d);
    });
}

Loaded load(const QString &path)
{
    Loaded loaded;
    loaded.exists = QFileInfo::exists(path);
    ProjectDocument document;
    if (!document.load(path, &loaded.error)) {
        loaded.readable = false;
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
    const TextCodec::ReadResult read = TextCodec::readFile(path);
    if (!read.ok) {
        any.error = read.error;
        return any;
    }
    any.readable = true;
    any.current = isCurrentLayout(read.text);
    if (any.current) {
        ProjectDocument document;
        document.setContent(read.text);
        any.main = MainPart::read(document, &any.failures);
    } else {
        any.older = OlderProject::parse(read.text);
    }
    return any;
}

} // namespace ProjectFile
