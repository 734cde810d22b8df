#pragma once

#include <QCache>
#include <QPixmap>
#include <QSize>
#include <QString>

// Prize photos decoded once and kept at the size they are shown at, within a memory budget
// (bytes, not a count: 200 camera photos scaled to the picture box fit in a few tens of MB,
// while one undecoded 4000 x 3000 photo alone takes 48 MB). A roll every 10 ms then only looks
// the photo up. A photo replaced on disk (other size or time) is decoded afresh.
class PhotoCache
{
public:
    static constexpr qsizetype DefaultBudget = qsizetype(128) * 1024 * 1024;

    explicit PhotoCache(qsizetype budgetBytes = DefaultBudget);

    // The photo at `path` stretched to `size` (logical pixels, at `devicePixelRatio`), the aspect
    // ratio not kept; a null pixmap when the file is no picture that can be decoded.
    QPixmap pixmap(const QString &path, const QSize &size, qreal devicePixelRatio = 1.0);

    qsizetype usedBytes() const { return m_cache.totalCost(); }
    qsizetype budget() const { return m_cache.maxCost(); }
    qsizetype count() const { return m_cache.count(); }
    // Files decoded so far (a cached photo is not counted again).
    int decodes() const { return m_decodes; }
    void clear() { m_cache.clear(); }

private:
    struct Entry
    {
        QPixmap pixmap;
    };

    QCache<QString, Entry> m_cache;
    int m_decodes = 0;
};
