#include "TypedNumber.h"

#include <cmath>

namespace TypedNumber {

double value(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    const int begin = i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    int digits = 0;
    while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9') {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == u'.') {
        ++i;
        while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9') {
            ++i;
            ++digits;
        }
    }
    // ".5" counts as one digit and reads 0.5. "-", "." and "+." have no digit and read 0.
    if (digits == 0)
        return 0;
    // An exponent counts only when it is complete ("1e" reads as 1).
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        int j = i + 1;
        if (j < n && (text.at(j) == u'+' || text.at(j) == u'-'))
            ++j;
        const int expBegin = j;
        while (j < n && text.at(j) >= u'0' && text.at(j) <= u'9')
            ++j;
        // "2e5x" reads 200000. For "1e" or "1e+" the exponent part is dropped and the text reads
        // 1.
        if (j > expBegin)
            i = j;
    }
    bool ok = false;
    // The slice starts at the sign, after the skipped whitespace. "1e999" converts to infinity and
    // is returned as 0.
    const double result = text.mid(begin, i - begin).toDouble(&ok);
    if (!ok || !std::isfinite(result))
        return 0;
    return result;
}

double wholePart(double value)
{
    // floor, not truncation: -2.5 gives -3 and 2.5 gives 2.
    return std::floor(value);
}

} // namespace TypedNumber
