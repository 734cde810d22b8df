/*
 * Reads a web reply's JSON into a tree of JsonValue. Each value keeps its members in order, with a
 * key-to-position index for lookups. JsonReader descends recursively: parse() takes the top object
 * or array, and parseObject() and parseArray() call parseValue(), which hands off to the string
 * and number readers. On an error fail() records a message and returns false; each level then
 * returns false without another message and keeps what it had built. Lenient reading (single
 * quotes, unquoted keys, comments, parentheses) happens in skipSpace() and the key and string
 * readers.
 */
#include "JsonReader.h"

#include <QLocale>

#include <cmath>

namespace {

// Nesting deeper than any reply of the service; it keeps a hostile reply from exhausting the stack.
constexpr int kMaxDepth = 200;

bool isDigit(QChar c)
{
    // Only ASCII digits count, so other Unicode digits never start or continue a number.
    return c >= u'0' && c <= u'9';
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// What a one-letter escape after a backslash stands for; 0 for any other letter.
char16_t simpleEscape(char16_t letter)
{
    // The single quote is accepted here because strings may be enclosed in single quotes.
    switch (letter) {
    case u'"':
    case u'\'':
    case u'\\':
    case u'/':
        return letter;
    case u'b':
        return u'\b';
    case u'f':
        return u'\f';
    case u'n':
        return u'\n';
    case u'r':
        return u'\r';
    case u't':
        return u'\t';
    default:
        return 0;
    }
}

// The longest prefix of `text` that reads as a decimal number, as the program reads typed numbers.
double leadingNumber(QStringView text)
{
    // " -3.5e2x" skips the space, takes the sign, the digits 3.5 and the exponent e2, and gives
    // -350; ".5" gives 0.5.
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    // Text with no digits before or after the point, such as "abc", "-" or "+.", reads as 0.
    if (digits == 0)
        return 0;
    qsizetype end = i;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        // The exponent is used only when a digit follows, so "3e" and "3e+" read as 3.
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            end = j;
        }
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(text.mid(start, end - start), &ok);
    // A value too large for a double, such as "1e999", reads as 0.
    return ok && std::isfinite(value) ? value : 0;
}

} // namespace

JsonValue JsonValue::text(QString text)
{
    JsonValue v;
    v.m_type = Type::Text;
    v.m_text = std::move(text);
    return v;
}

// Keeping the lexeme lets toText() give back "1.50" as written rather than a reformatted double.
JsonValue JsonValue::number(double value, QString lexeme)
{
    JsonValue v;
    v.m_type = Type::Number;
    v.m_number = value;
    v.m_text = std::move(lexeme);
    return v;
}

JsonValue JsonValue::boolean(bool value)
{
    JsonValue v;
    v.m_type = Type::Boolean;
    v.m_boolean = value;
    return v;
}

JsonValue JsonValue::object()
{
    JsonValue v;
    v.m_type = Type::Object;
    return v;
}

JsonValue JsonValue::array()
{
    JsonValue v;
    v.m_type = Type::Array;
    return v;
}

QString JsonValue::toText() const
{
    switch (m_type) {
    case Type::Text:
    case Type::Number:
        return m_text;
    case Type::Boolean:
        return m_boolean ? QStringLiteral("true") : QStringLiteral("false");
    default:
        // Empty values (null included), objects and arrays have no text form.
        return {};
    }
}

double JsonValue::toNumber() const
{
    switch (m_type) {
    case Type::Number:
        return m_number;
    case Type::Text:
        // Text goes through the same leading-number rule, so " 12kg" reads as 12.
        return leadingNumber(m_text);
    case Type::Boolean:
        return m_boolean ? 1 : 0;
    default:
        return 0;
    }
}

bool JsonValue::isOne() const
{
    // The boolean true does not count; the number 1.0 does, but the texts "1.0" and " 1" do not.
    return (m_type == Type::Number && m_number == 1) || (m_type == Type::Text && m_text == u"1");
}

const JsonValue &JsonValue::missing()
{
    // One static empty value serves every missed lookup, so returned references stay valid after
    // the owner is gone.
    static const JsonValue empty;
    return empty;
}

const JsonValue &JsonValue::value(const QString &key) const
{
    const auto it = m_index.constFind(key);
    // m_index maps a key to its position in m_values; arrays and scalars have an empty index, so
    // any key misses.
    return it == m_index.cend() ? missing() : m_values[size_t(*it)];
}

bool JsonValue::contains(const QString &key) const
{
    return m_index.contains(key);
}

qsizetype JsonValue::size() const
{
    return qsizetype(m_values.size());
}

const JsonValue &JsonValue::at(qsizetype index) const
{
    // Only arrays are indexed this way; an object's members cannot be reached by position.
    if (m_type != Type::Array || index < 0 || index >= size())
        return missing();
    return m_values[size_t(index)];
}

bool JsonValue::insert(const QString &key, JsonValue value)
{
    // A refused duplicate leaves the first value in place.
    if (m_index.contains(key))
        return false;
    // The index is taken before push_back, so it is the position the new value is about to get.
    m_index.insert(key, qsizetype(m_values.size()));
    m_keys.push_back(key);
    m_values.push_back(std::move(value));
    return true;
}

void JsonValue::append(JsonValue value)
{
    // No type check: the reader calls this only on values it made arrays.
    m_values.push_back(std::move(value));
}

std::optional<JsonValue> JsonReader::parse(QStringView text)
{
    // Only a view of the text is kept, so it is read only during this call.
    m_text = text;
    m_pos = 0;
    m_error.clear();
    skipSpace();
    JsonValue result;
    // Only an object or an array may start a reply; nothing after its closing bracket is examined.
    if (m_pos < m_text.size() && m_text[m_pos] == u'{') {
        // The result is returned even when parsing stopped early; errorString() then holds the
        // reason.
        parseObject(&result, 0);
        return result;
    }
    if (m_pos < m_text.size() && m_text[m_pos] == u'[') {
        parseArray(&result, 0);
        return result;
    }
    m_error = QStringLiteral("Invalid JSON");
    return std::nullopt;
}

void JsonReader::skipSpace()
{
    while (m_pos < m_text.size()) {
        const QChar c = m_text[m_pos];
        // Parentheses count as white space, so a reply wrapped as "({...})" reads as the object
        // inside.
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'(' || c == u')') {
            ++m_pos;
        } else if (c == u'/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'/') {
            while (m_pos < m_text.size() && m_text[m_pos] != u'\n' && m_text[m_pos] != u'\r')
                ++m_pos;
        } else if (c == u'/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'*') {
            // An unclosed block comment swallows the rest of the text.
            const qsizetype end = m_text.indexOf(u"*/", m_pos + 2);
            m_pos = end < 0 ? m_text.size() : end + 2;
        } else {
            return;
        }
    }
}

bool JsonReader::fail(Context context)
{
    // This table is indexed by int(context), so its order must follow the Context enumerators.
    static const char *const heads[] = {"Invalid Object", "Invalid Array", "Invalid Key", "Invalid Boolean",
                                        "Invalid null value"};
    // The position is given one-based: a stop at offset 4 reads "position 5", followed by the rest
    // of the text from there.
    m_error = QLatin1String(heads[int(context)]) + QStringLiteral(" at position ") + QString::number(m_pos + 1)
        + QStringLiteral(" : ") + m_text.mid(m_pos).toString();
    return false;
}

bool JsonReader::parseObject(JsonValue *out, int depth)
{
    *out = JsonValue::object();
    // parse() starts at depth 0 and each nested value adds one, so at most 200 levels of nesting
    // are read.
    if (depth >= kMaxDepth)
        return fail(Context::Object);
    ++m_pos; // "{"
    for (;;) {
        skipSpace();
        if (m_pos >= m_text.size())
            return fail(Context::Object);
        if (m_text[m_pos] == u'}') {
            ++m_pos;
            return true;
        }
        const qsizetype keyStart = m_pos;
        QString key;
        const QChar c = m_text[m_pos];
        if (c == u'"' || c == u'\'') {
            if (!parseString(&key))
                return fail(Context::Key);
        } else if (!parseUnquotedKey(&key)) {
            return fail(Context::Key);
        }
        skipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != u':')
            return fail(Context::Key);
        ++m_pos;
        JsonValue value;
        // The value is read before the duplicate check. For a repeated key, the position goes back
        // to that key so the error text starts there.
        const bool ok = parseValue(&value, Context::Object, depth + 1);
        if (out->contains(key)) {
            m_pos = keyStart;
            return fail(Context::Key);
        }
        // A nested object or array cut short is kept with what it holds.
        if (ok || value.isObject() || value.isArray())
            out->insert(key, std::move(value));
        // A failure deeper down has already written its message; returning without fail() keeps
        // the innermost one.
        if (!ok)
            return false;
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == u',') {
            // A comma directly before "}" is accepted, since the loop checks for the closing brace
            // first.
            ++m_pos;
            continue;
        }
        if (m_pos < m_text.size() && m_text[m_pos] == u'}') {
            ++m_pos;
            return true;
        }
        return fail(Context::Object);
    }
}

bool JsonReader::parseArray(JsonValue *out, int depth)
{
    *out = JsonValue::array();
    if (depth >= kMaxDepth)
        return fail(Context::Array);
    ++m_pos; // "["
    for (;;) {
        skipSpace();
        if (m_pos >= m_text.size())
            return fail(Context::Array);
        if (m_text[m_pos] == u']') {
            ++m_pos;
            return true;
        }
        JsonValue value;
        const bool ok = parseValue(&value, Context::Array, depth + 1);
        // Same rules as for object members: a cut-short nested container is kept, and a comma
        // directly before "]" is accepted.
        if (ok || value.isObject() || value.isArray())
            out->append(std::move(value));
        if (!ok)
            return false;
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == u',') {
            ++m_pos;
            continue;
        }
        if (m_pos < m_text.size() && m_text[m_pos] == u']') {
            ++m_pos;
            return true;
        }
        return fail(Context::Array);
    }
}

bool JsonReader::parseValue(JsonValue *out, Context context, int depth)
{
    skipSpace();
    // Text ending where a value is expected is reported in the enclosing container's context.
    if (m_pos >= m_text.size())
        return fail(context);
    const QChar c = m_text[m_pos];
    if (c == u'{')
        return parseObject(out, depth);
    if (c == u'[')
        return parseArray(out, depth);
    if (c == u'"' || c == u'\'') {
        QString text;
        if (!parseString(&text))
            return fail(context);
        *out = JsonValue::text(std::move(text));
        return true;
    }
    if (c == u't' || c == u'f') {
        // "tru" at the end of the text gives a shorter slice than "true", so it is reported as a
        // Boolean error.
        const QStringView word = c == u't' ? QStringView(u"true") : QStringView(u"false");
        if (m_text.mid(m_pos, word.size()) != word)
            return fail(Context::Boolean);
        m_pos += word.size();
        *out = JsonValue::boolean(c == u't');
        return true;
    }
    if (c == u'n') {
        if (m_text.mid(m_pos, 4) != u"null")
            return fail(Context::Null);
        m_pos += 4;
        *out = JsonValue();
        return true;
    }
    // Numbers must start with "-" or a digit; a leading "+" or "." reaches the final failure.
    if (c == u'-' || isDigit(c)) {
        if (!parseNumber(out))
            return fail(context);
        return true;
    }
    return fail(context);
}

bool JsonReader::parseString(QString *out)
{
    // Only the opening quote closes the string, so the other quote may appear inside it unescaped.
    const QChar quote = m_text[m_pos];
    const qsizetype start = m_pos;
    ++m_pos;
    out->clear();
    while (m_pos < m_text.size()) {
        const QChar c = m_text[m_pos++];
        if (c == quote)
            return true;
        if (c != u'\\') {
            out->append(c);
            continue;
        }
        // A backslash as the last character leaves the loop, and the string fails as unclosed.
        if (m_pos >= m_text.size())
            break;
        const QChar e = m_text[m_pos++];
        if (const char16_t plain = simpleEscape(e.unicode())) {
            out->append(QChar(plain));
            continue;
        }
        // On an unknown escape the position stays at its letter, so the error text starts there.
        if (e != u'u') {
            --m_pos;
            return false;
        }
        if (m_pos + 4 > m_text.size()) {
            m_pos = m_text.size();
            return false;
        }
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(m_text[m_pos + i]);
            if (h < 0) {
                m_pos += i;
                return false;
            }
            unit = char16_t(unit * 16 + h);
        }
        m_pos += 4;
        out->append(QChar(unit));
    }
    // For an unclosed string the position goes back to its opening quote, so the error shows the
    // whole string.
    m_pos = start;
    return false;
}

bool JsonReader::parseUnquotedKey(QString *out)
{
    qsizetype i = m_pos;
    out->clear();
    // An unquoted key runs to the next ":", and white space inside is dropped: "my key" becomes
    // "mykey".
    while (i < m_text.size() && m_text[i] != u':') {
        const QChar c = m_text[i];
        if (c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u',' || c == u'"' || c == u'\'')
            return false;
        if (!c.isSpace())
            out->append(c);
        ++i;
    }
    // Without a colon, or with only white space before it, the key fails and the position is
    // unchanged.
    if (i >= m_text.size() || out->isEmpty())
        return false;
    // The position is left on the colon, which parseObject checks next.
    m_pos = i;
    return true;
}

bool JsonReader::parseNumber(JsonValue *out)
{
    const qsizetype start = m_pos;
    qsizetype i = m_pos;
    if (m_text[i] == u'-')
        ++i;
    const qsizetype intStart = i;
    while (i < m_text.size() && isDigit(m_text[i]))
        ++i;
    // "-" alone or "-x" has no integer digits; the position stays at the start.
    if (i == intStart)
        return false;
    if (i < m_text.size() && m_text[i] == u'.') {
        const qsizetype fracStart = ++i;
        while (i < m_text.size() && isDigit(m_text[i]))
            ++i;
        // "1." fails with the position just after the point.
        if (i == fracStart) {
            m_pos = i;
            return false;
        }
    }
    if (i < m_text.size() && (m_text[i] == u'e' || m_text[i] == u'E')) {
        ++i;
        if (i < m_text.size() && (m_text[i] == u'+' || m_text[i] == u'-'))
            ++i;
        const qsizetype expStart = i;
        while (i < m_text.size() && isDigit(m_text[i]))
            ++i;
        // "1e" and "1e+" fail with the position after the exponent sign.
        if (i == expStart) {
            m_pos = i;
            return false;
        }
    }
    // Leading zeros are allowed: "012" reads as 12 and keeps "012" as its text.
    const QString lexeme = m_text.mid(start, i - start).toString();
    bool ok = false;
    double value = QLocale::c().toDouble(lexeme, &ok);
    if (!ok || !std::isfinite(value))
        value = 0; // out of range: keep the text, read as 0
    m_pos = i;
    *out = JsonValue::number(value, lexeme);
    return true;
}
