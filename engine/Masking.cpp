/*
 * Parses a dot-separated list of 1-based positions once into a PrivacyMask, then replaces the
 * characters at those positions with "*". When the text holds no surrogate, apply indexes the
 * UTF-16 string directly. Otherwise it works on code points, so a character outside the Basic
 * Multilingual Plane counts as one position and is replaced whole. maskText builds a mask for a
 * single call.
 */
#include "Masking.h"

#include <limits>

namespace {
// The leading whole number of a field ("3", " 2", "4x"); 0 when there is none.
qsizetype leadingPosition(QStringView field)
{
    field = field.trimmed();
    qsizetype value = 0;
    for (QChar c : field) {
        if (c < u'0' || c > u'9')
            break;
        // Past this bound the next value * 10 + digit could overflow, so the field saturates at
        // max, which no text length reaches. Example: "4x" reads 4, stops at 'x' and returns 4.
        if (value > std::numeric_limits<qsizetype>::max() / 10 - 10)
            return std::numeric_limits<qsizetype>::max(); // beyond any text: skipped later
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}
} // namespace

PrivacyMask::PrivacyMask(const QString &positions)
    : m_blank(positions.trimmed().isEmpty())
{
    // A blank text leaves m_positions empty, and apply then returns the text unchanged.
    if (m_blank)
        return;
    const auto fields = QStringView(positions).split(u'.');
    for (QStringView field : fields) {
        const qsizetype position = leadingPosition(field);
        // Fields with no leading number give 0 and are dropped, so every stored position is at
        // least 1 and position - 1 is a valid index. Example: "2..0.5" stores [2, 5].
        if (position > 0)
            m_positions.append(position);
    }
}

QString PrivacyMask::apply(const QString &text) const
{
    if (m_positions.isEmpty())
        return text;

    bool hasSurrogates = false;
    for (QChar c : text) {
        if (c.isSurrogate()) {
            hasSurrogates = true;
            break;
        }
    }

    // With no surrogates each QChar is one code point, so indexing the QString counts positions
    // the same way as the code-point path.
    if (!hasSurrogates) {
        QString masked = text;
        for (qsizetype position : m_positions) {
            if (position <= masked.size())
                masked[position - 1] = u'*';
        }
        return masked;
    }

    QList<uint> codePoints = text.toUcs4();
    for (qsizetype position : m_positions) {
        if (position <= codePoints.size())
            codePoints[position - 1] = uint(u'*');
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()), codePoints.size());
}

QString maskText(const QString &text, const QString &positions)
{
    return PrivacyMask(positions).apply(text);
}
