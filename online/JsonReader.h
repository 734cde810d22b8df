#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// One value of a web reply. Looking up a key that an object lacks (or looking into something that
// is not an object) gives an empty value, never an error: callers read a reply's fields without
// checking first, and a missing field reads as empty text or 0.
class JsonValue
{
public:
    enum class Type
    {
        Empty,
        Text,
        Number,
        Boolean,
        Object,
        Array
    };

    JsonValue() = default;
    static JsonValue text(QString text);
    // `lexeme` is the number as written in the reply; it is what toText() gives back.
    static JsonValue number(double value, QString lexeme);
    static JsonValue boolean(bool value);
    static JsonValue object();
    static JsonValue array();

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isObject() const { return m_type == Type::Object; }
    bool isArray() const { return m_type == Type::Array; }

    // Text as received; a number as written; "true"/"false"; empty for the rest.
    QString toText() const;
    // The leading numeric part of a text ("03" and "3.0abc" read as 3); 0 when there is none.
    double toNumber() const;
    // The reply convention for success: the number 1 or the text "1".
    bool isOne() const;

    // Object members, in the order of the reply. Lookups hand out the value in place (an empty one
    // for what is missing), so reading a field of a large reply copies nothing.
    const JsonValue &value(const QString &key) const;
    bool contains(const QString &key) const;
    qsizetype size() const; // members of an object, items of an array
    const std::vector<QString> &keys() const { return m_keys; }
    // Array items.
    const JsonValue &at(qsizetype index) const;

    // Builders used by the reader. insert() refuses a key that is already there.
    bool insert(const QString &key, JsonValue value);
    void append(JsonValue value);

private:
    static const JsonValue &missing();

    Type m_type = Type::Empty;
    QString m_text;
    double m_number = 0;
    bool m_boolean = false;
    std::vector<QString> m_keys;
    std::vector<JsonValue> m_values;
    QHash<QString, qsizetype> m_index;
};

// Reads one reply text. Besides standard JSON it takes strings and keys in single quotes, unquoted
// keys, "(" and ")" as white space, and "//" and "/* */" comments between tokens.
//
// On a syntax error the reader stops and returns the object or array built up to that point (a
// reply cut short still yields the fields before the cut); errorString() then says where it
// stopped. A text that does not start with "{" or "[" gives nothing and "Invalid JSON".
class JsonReader
{
public:
    std::optional<JsonValue> parse(QStringView text);
    // The last error of the last parse; empty after a clean parse.
    const QString &errorString() const { return m_error; }

private:
    enum class Context
    {
        Object,
        Array,
        Key,
        Boolean,
        Null
    };

    void skipSpace();
    bool parseValue(JsonValue *out, Context context, int depth);
    bool parseObject(JsonValue *out, int depth);
    bool parseArray(JsonValue *out, int depth);
    bool parseString(QString *out);
    bool parseUnquotedKey(QString *out);
    bool parseNumber(JsonValue *out);
    bool fail(Context context);

    QStringView m_text;
    qsizetype m_pos = 0;
    QString m_error;
};
