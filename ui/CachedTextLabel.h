#pragma once

#include <QLabel>
#include <QPixmap>

#include <list>

// A QLabel for large single-line text that changes many times a second, such as the rolling
// display. Glyphs of 72 points are too big for Qt's glyph cache, so every repaint would fill
// them from their outlines again; this label keeps the painted text of the last few texts it
// showed twice and repaints a repeated text with one blit. A text seen only once is painted as
// QLabel paints it, so a roll over thousands of names costs no more than a plain label.
class CachedTextLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CachedTextLabel(const QString &text, QWidget *parent = nullptr);

    static constexpr int cacheEntries = 32;
    // Painted texts held now (tests and benchmarks).
    int cachedPixmaps() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Entry
    {
        QString key;
        QPixmap painted; // null until the text was seen a second time
        QPoint offset; // where the pixmap goes inside the contents rectangle
    };

    bool paintsPlainText() const;

    std::list<Entry> m_recent; // most recent first
};
