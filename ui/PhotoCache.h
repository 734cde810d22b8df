#pragma once

#include <QCache>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <optional>

class QImage;

// Prize photos decoded once and kept at the size they are shown at, within a memory budget
// (bytes, not a count: 200 camera photos scaled to the picture box fit in a few tens of MB,
// while one undecoded 4000 x 3000 photo alone takes 48 MB). A roll every 10 ms then only looks
// the photo up. A photo replaced on disk (other size or time) is decoded afresh.
//
// A newly loaded list can be decoded ahead on a worker thread (prefetch()), so the first pass of
// a roll over photos never shown before does not stall the roll; a photo asked for before its
// turn there is decoded at once on the caller's thread.
class PhotoCache : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype DefaultBudget = qsizetype(128) * 1024 * 1024;

    explicit PhotoCache(qsizetype budgetBytes = DefaultBudget, QObject *parent = nullptr);
    ~PhotoCache() override;

    // The photo at `path` stretched to `size` (logical pixels, at `devicePixelRatio`), the aspect
    // ratio not kept; a null pixmap when the file is no picture that can be decoded.
    QPixmap pixmap(const QString &path, const QSize &size, qreal devicePixelRatio = 1.0);

    // The photo when it has been decoded already; nothing otherwise (nothing is decoded here).
    std::optional<QPixmap> find(const QString &path, const QSize &size, qreal devicePixelRatio = 1.0);
    // Decodes the photo on the worker before anything decoded ahead; photoReady() follows. A
    // running roll shows what it has and never waits for a decode.
    void request(const QString &path, const QSize &size, qreal devicePixelRatio = 1.0);

    // Decodes these photos ahead, in order, as far as they fit the budget; replaces the photos
    // still waiting from an earlier call.
    void prefetch(const QStringList &paths, const QSize &size, qreal devicePixelRatio = 1.0);
    // Waits for the photos being decoded ahead (tests and benchmarks).
    bool waitForPrefetch(int milliseconds = -1);

    qsizetype usedBytes() const { return m_cache.totalCost(); }
    qsizetype budget() const { return m_cache.maxCost(); }
    qsizetype count() const { return m_cache.count(); }
    // Files decoded so far on the caller's thread (a cached photo is not counted again).
    int decodes() const { return m_decodes; }
    void clear() { m_cache.clear(); }

signals:
    // A photo decoded on the worker is at hand.
    void photoReady(const QString &path);

private:
    struct Entry
    {
        QPixmap pixmap;
    };

    void store(const QString &key, const QImage &image, qreal ratio);
    void decodeOnWorker(const QString &path, const QSize &target, qreal ratio, int priority);

    QCache<QString, Entry> m_cache;
    QThreadPool m_pool;
    QSet<QString> m_inFlight; // keys being decoded on the worker
    int m_decodes = 0;
};
