#include "PhotoCache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <memory>

namespace {
// What an undecodable file costs in the cache, so a broken photo is not read again every tick
// but many of them cannot crowd out the real ones.
constexpr qsizetype kFailedCost = 1024;

QSize deviceSize(const QSize &size, qreal ratio)
{
    return (QSizeF(size) * ratio).toSize();
}

// The file's identity as far as the picture goes: a photo replaced on disk gets another key.
QString keyFor(const QString &path, const QSize &target)
{
    const QFileInfo info(path);
    return path + u'\n' + QString::number(target.width()) + u'x' + QString::number(target.height()) + u'\n'
        + QString::number(info.size()) + u'\n' + QString::number(info.lastModified().toMSecsSinceEpoch());
}

// Safe on any thread: QImage and QImageReader need no GUI thread.
QImage decode(const QString &path, const QSize &target)
{
    QImageReader reader(path);
    // Camera photos stand upright as they were taken.
    reader.setAutoTransform(true);
    QSize decodeSize = target;
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        decodeSize.transpose();
    const QSize full = reader.size();
    // JPEG decodes at a fraction of its size far faster; only ever shrink while decoding.
    if (full.isValid() && full.width() > decodeSize.width() && full.height() > decodeSize.height())
        reader.setScaledSize(decodeSize);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
} // namespace

PhotoCache::PhotoCache(qsizetype budgetBytes, QObject *parent)
    : QObject(parent)
{
    m_cache.setMaxCost(std::max<qsizetype>(budgetBytes, 0));
    // One worker: decoding ahead must not take the machine from the roll itself.
    m_pool.setMaxThreadCount(1);
}

PhotoCache::~PhotoCache()
{
    m_pool.clear();
    m_pool.waitForDone();
}

QPixmap PhotoCache::pixmap(const QString &path, const QSize &size, qreal devicePixelRatio)
{
    if (path.isEmpty() || size.isEmpty())
        return {};
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize target = deviceSize(size, ratio);
    const QString key = keyFor(path, target);
    if (const Entry *entry = m_cache.object(key))
        return entry->pixmap;
    ++m_decodes;
    store(key, decode(path, target), ratio);
    const Entry *entry = m_cache.object(key);
    // A photo larger than the whole budget is not kept: decoded again for the caller.
    return entry ? entry->pixmap : QPixmap::fromImage(decode(path, target));
}

void PhotoCache::store(const QString &key, const QImage &image, qreal ratio)
{
    auto entry = std::make_unique<Entry>();
    qsizetype cost = kFailedCost;
    if (!image.isNull()) {
        entry->pixmap = QPixmap::fromImage(image);
        entry->pixmap.setDevicePixelRatio(ratio);
        cost = std::max<qsizetype>(image.sizeInBytes(), kFailedCost);
    }
    m_cache.insert(key, entry.release(), cost);
}

std::optional<QPixmap> PhotoCache::find(const QString &path, const QSize &size, qreal devicePixelRatio)
{
    if (path.isEmpty() || size.isEmpty())
        return QPixmap();
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    if (const Entry *entry = m_cache.object(keyFor(path, deviceSize(size, ratio))))
        return entry->pixmap;
    return std::nullopt;
}

void PhotoCache::request(const QString &path, const QSize &size, qreal devicePixelRatio)
{
    if (path.isEmpty() || size.isEmpty())
        return;
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    decodeOnWorker(path, deviceSize(size, ratio), ratio, 1);
}

void PhotoCache::decodeOnWorker(const QString &path, const QSize &target, qreal ratio, int priority)
{
    const QString key = keyFor(path, target);
    if (m_inFlight.contains(key) || m_cache.contains(key))
        return;
    m_inFlight.insert(key);
    m_pool.start(
        [this, path, key, target, ratio] {
            const QImage image = decode(path, target);
            // Back on the cache's thread; dropped with the cache if it is gone by then.
            QMetaObject::invokeMethod(
                this,
                [this, path, key, image, ratio] {
                    m_inFlight.remove(key);
                    if (!m_cache.contains(key))
                        store(key, image, ratio);
                    emit photoReady(path);
                },
                Qt::QueuedConnection);
        },
        priority);
}

void PhotoCache::prefetch(const QStringList &paths, const QSize &size, qreal devicePixelRatio)
{
    // What was still waiting is dropped; what is being decoded right now comes in as usual.
    m_pool.clear();
    m_inFlight.clear();
    if (size.isEmpty())
        return;
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize target = deviceSize(size, ratio);
    const qsizetype perPhoto = qsizetype(target.width()) * target.height() * 4;
    // Ahead of the roll only what the budget keeps; more would push out what was decoded first.
    const qsizetype room = perPhoto > 0 ? std::max<qsizetype>(m_cache.maxCost() / perPhoto - 1, 0) : 0;
    QSet<QString> seen;
    for (const QString &path : paths) {
        if (seen.size() >= room)
            break;
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.insert(path);
        decodeOnWorker(path, target, ratio, 0);
    }
}

bool PhotoCache::waitForPrefetch(int milliseconds)
{
    return m_pool.waitForDone(milliseconds);
}
