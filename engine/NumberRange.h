#pragma once

#include <QString>
#include <QStringList>

// The number range of the "抽数字" kind: start, end and step typed by the operator become one
// decimal candidate entry per number. Arithmetic is 64-bit, so values beyond 16 bits are fine.
namespace NumberRange {

// A range never builds more entries than this; a larger one is refused with tooManyMessage().
inline constexpr qint64 maxEntries = 1'000'000;

enum class Error
{
    None,
    ZeroStep,
    TooMany,
};

// The range as arithmetic: `count` numbers start, start + step, ... Nothing is written out
// until asked for, so a million-number range stays a few bytes.
struct Result
{
    Error error = Error::None;
    qint64 start = 0;
    qint64 step = 1;
    int count = 0;

    QString at(int i) const { return QString::number(start + qint64(i) * step); }
    QStringList entries() const;
};

// The key filter of the start and end fields: true for digits 0 to 9, Backspace and keys that
// type no text (cursor keys); the text is what the key press would type.
bool keyAllowed(const QString &typedText);

// The nearest integer, halves to the even neighbour; clamped to +-2^53 so the range arithmetic
// can never overflow.
qint64 roundHalfEven(double value);

// Builds a, a+s, a+2s, ... while not past b (in the step's direction).
Result build(qint64 start, qint64 end, qint64 step);
// The same from the three fields as typed.
Result build(const QString &start, const QString &end, const QString &step);

QString zeroStepMessage();
QString tooManyMessage();

} // namespace NumberRange
