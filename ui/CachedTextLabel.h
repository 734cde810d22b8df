#pragma once

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPixmap>

#include <list>
#include <optional>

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

    // The colours the label stands on (none: a picture, or not known). From then on a text whose
    // colour stands less than 4.5:1 against any of them gets an outline that keeps it readable,
    // and the label keeps room for it.
    void setBackdrop(const QList<QColor> &colours);
    // A rolling text changes too fast to be read; it goes without the outline, which costs
    // several blits a frame. On by default.
    void setOutlineWanted(bool wanted);
    // The outline the current text colour gets; nothing when it reads as it is.
    std::optional<QColor> outline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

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
    int outlineRoom() const;
    QColor textColour() const;
    QPixmap paintedText(const QRect &area, Qt::Alignment align, const QColor &colour,
                        const std::optional<QColor> &outline, qreal dpr, QPoint *offset) const;

    std::list<Entry> m_recent; // most recent first
    bool m_outlined = false; // a backdrop was given
    bool m_outlineWanted = true;
    QList<QColor> m_backdrop;
};
