#pragma once

#include <QList>
#include <QString>

// The privacy mask of the rolling display: the characters at the given 1-based positions are
// shown as "*". Positions count characters as the operator sees them (code points), so a name
// with characters outside the Basic Multilingual Plane is never split into broken halves.
class PrivacyMask
{
public:
    PrivacyMask() = default;
    // positions: numbers separated by "."; empty, non-numeric and 0 fields are skipped.
    explicit PrivacyMask(const QString &positions);

    // True when the positions text is blank: the mask then changes nothing.
    bool isBlank() const { return m_blank; }
    const QList<qsizetype> &positions() const { return m_positions; }

    // The masked copy of text; positions beyond its length are skipped.
    QString apply(const QString &text) const;

private:
    QList<qsizetype> m_positions;
    bool m_blank = true;
};

// One-off form of PrivacyMask(positions).apply(text).
QString maskText(const QString &text, const QString &positions);
