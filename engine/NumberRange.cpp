/*
 * Turns typed start, end and step into a lazy arithmetic range. Each text is read as a number,
 * rounded half to even and clamped, and build then checks the step and size before storing only
 * start, step and count.
 */
#include "NumberRange.h"

#include "TypedNumber.h"

#include <cmath>

namespace NumberRange {

namespace {
constexpr qint64 limit = qint64(1) << 53;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

bool keyAllowed(const QString &typedText)
{
    if (typedText.isEmpty())
        return true;
    // Pasted or multi-character text is refused outright.
    if (typedText.size() != 1)
        return false;
    const QChar c = typedText.at(0);
    // Tab moves the focus before any field sees it as typing.
    return isAsciiDigit(c) || c == u'\b' || c == u'\t';
}

qint64 roundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^53 is where doubles stop holding every integer, so the clamp also keeps the final cast
    // exact.
    if (value >= double(limit))
        return limit;
    if (value <= -double(limit))
        return -limit;
    double whole = std::floor(value);
    const double fraction = value - whole;
    // For example, 2.5 gives 2 and 3.5 gives 4, while -2.5 gives -2 because its floor -3 is odd
    // and is raised.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return static_cast<qint64>(whole);
}

Result build(qint64 start, qint64 end, qint64 step)
{
    Result result;
    if (step == 0) {
        result.error = Error::ZeroStep;
        return result;
    }
    // Inputs are clamped to +-2^53, so the span and the count fit easily in 64 bits.
    const qint64 span = step > 0 ? end - start : start - end;
    if (span < 0)
        return result; // the range runs the other way: no entry
    const qint64 stride = step > 0 ? step : -step;
    // For example, 1 to 10 by 3 has span 9 and count 4 (1, 4, 7, 10), and 10 to 1 by -2 has span 9
    // and count 5, ending at 2.
    const qint64 count = span / stride + 1;
    if (count > maxEntries) {
        result.error = Error::TooMany;
        return result;
    }
    result.start = start;
    result.step = step;
    result.count = int(count);
    return result;
}

QStringList Result::entries() const
{
    QStringList all;
    all.reserve(count);
    for (int i = 0; i < count; ++i)
        all.append(at(i));
    return all;
}

Result build(const QString &start, const QString &end, const QString &step)
{
    return build(roundHalfEven(TypedNumber::value(start)), roundHalfEven(TypedNumber::value(end)),
                 roundHalfEven(TypedNumber::value(step)));
}

QString zeroStepMessage()
{
    return QStringLiteral("步长不能为0");
}

QString tooManyMessage()
{
    return QStringLiteral("数字范围太大:一次最多只能生成%1个数字,请缩小范围或加大步长").arg(maxEntries);
}

} // namespace NumberRange
