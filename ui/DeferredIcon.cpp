/*
 * Wraps a theme name, a fallback standard pixmap and a style in an icon engine that resolves the
 * real icon on first use, then forwards every paint and size query to it.
 */
#include "DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>

namespace {

class DeferredIconEngine : public QIconEngine
{
public:
    DeferredIconEngine(const QString &themeName, QStyle::StandardPixmap fallback, const QStyle *style)
        : m_themeName(themeName)
        , m_fallback(fallback)
        , m_style(const_cast<QStyle *>(style))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    // Reporting non-null before any lookup lets Qt treat the icon as present without resolving it.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("velmora-deferred"); }
    QString iconName() override { return m_themeName; }

    QIconEngine *clone() const override
    {
        auto *copy = new DeferredIconEngine(m_themeName, m_fallback, m_style);
        // A copy shares the icon if it was already resolved, so the clone does not look it up
        // again.
        copy->m_icon = m_icon;
        return copy;
    }

private:
    const QIcon &icon()
    {
        // The QPointer turns null once the style is destroyed, and the fallback then becomes an
        // empty icon. If the result is null, the lookup is repeated on the next use.
        if (m_icon.isNull()) {
            const QStyle *style = m_style ? m_style.data() : nullptr;
            m_icon = QIcon::fromTheme(m_themeName, style ? style->standardIcon(m_fallback) : QIcon());
        }
        return m_icon;
    }

    QString m_themeName;
    QStyle::StandardPixmap m_fallback;
    QPointer<QStyle> m_style;
    QIcon m_icon;
};

} // namespace

QIcon DeferredIcon::fromTheme(const QString &themeName, QStyle::StandardPixmap fallback, const QStyle *style)
{
    return QIcon(new DeferredIconEngine(themeName, fallback, style));
}
