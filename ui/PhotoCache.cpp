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

PhotoCache::PhotoCache(qsizetype budgetBytes)
{
    m_cache.setMaxCost(std::max<qsizetype>(budgetBytes, 0));
}

QPixmap PhotoCache::pixmap(const QString &path, const QSize &size, qreal devicePixelRatio)
{
    if (path.isEmpty() || size.isEmpty())
        return {};
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize target = (QSizeF(size) * ratio).toSize();
    const QFileInfo info(path);
    const QString key = path + u'\n' + QString::number(target.width()) + u'x' + QString::number(target.height())
                        + u'\n' + QString::number(info.size()) + u'\n'
                        + QString::number(info.lastModified().toMSecsSinceEpoch());
    if (const Entry *entry = m_cache.object(key))
        return entry->pixmap;

    ++m_decodes;
    auto entry = std::make_unique<Entry>();
    const QImage image = decode(path, target);
    qsizetype cost = kFailedCost;
    if (!image.isNull()) {
        entry->pixmap = QPixmap::fromImage(image);
        entry->pixmap.setDevicePixelRatio(ratio);
        cost = std::max<qsizetype>(image.sizeInBytes(), kFailedCost);
    }
    const QPixmap result = entry->pixmap;
    // A photo larger than the whole budget is shown but not kept.
    m_cache.insert(key, entry.release(), cost);
    return result;
}
