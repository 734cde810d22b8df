#pragma once

#include <QImage>
#include <QWidget>

// The verifiable run's proof where the audience looks: before the first pick the commitment,
// after the run the seed and the salt, each as text and as a QR code that a phone can read or a
// photograph keeps. A thin view: the run's owner says what to show.
class CommitmentBadge : public QWidget
{
    Q_OBJECT

public:
    enum class Placement
    {
        TopRight, // its own size, in the parent's top right corner
        Fill // the whole parent: a small window has no room beside its text, and no pick is on
    };

    CommitmentBadge(QWidget *parent, Placement placement);

    // 64 hex digits; the QR code holds them as they are.
    void showCommitment(const QString &commitment);
    // The QR code holds the record's own lines, "seed <hex>" and "salt <escaped salt>".
    void showReveal(const QByteArray &seed, const QString &salt);
    void clear();

    // What the QR code holds (empty: nothing shown).
    const QString &payload() const { return m_payload; }
    // Black modules on white with a quiet zone of four modules, one pixel a module.
    static QImage qrCode(const QString &text);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setContent(const QString &caption, const QString &text, const QString &payload);
    void place();

    Placement m_placement;

    QString m_caption;
    QString m_text;
    QString m_payload;
    QImage m_code;
};
