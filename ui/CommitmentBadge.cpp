/*
 * Shows a caption, a readable text and a QR code of a payload in a white box laid over its parent,
 * either at the parent's top right or across all of it. showCommitment, showReveal and clear all
 * go through setContent. setContent encodes the payload, sets the accessible name, places the
 * widget and shows it only when the payload is not empty. The badge filters its parent's events so
 * that it places itself again on every resize, and it lets mouse events through to the widgets
 * below it.
 */
#include "CommitmentBadge.h"

#include "DrawRecord.h"

#include <QEvent>
#include <QFontDatabase>
#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace {

// The quiet zone is counted in modules around the code; the margin is in pixels.
constexpr int kQuietZone = 4;
constexpr int kMargin = 8;
constexpr int kModulePixels = 5; // large enough for a phone across a hall on a projector

} // namespace

CommitmentBadge::CommitmentBadge(QWidget *parent, Placement placement)
    : QWidget(parent)
    , m_placement(placement)
{
    parent->installEventFilter(this);
    setObjectName(QStringLiteral("CommitmentBadge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

QImage CommitmentBadge::qrCode(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The unique_ptr frees the libqrencode result with QRcode_free on every return path. Version 0
    // lets the library pick the smallest symbol that fits, at error-correction level M.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    // A code 25 modules wide gives a 33-pixel image.
    const int side = code->width + 2 * kQuietZone;
    QImage image(side, side, QImage::Format_Mono);
    // Colour index 0 is white and 1 is black; fill(0) whitens everything before the dark modules
    // are set.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit of each module byte marks it dark; the other bits are ignored.
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + kQuietZone, y + kQuietZone, 1);
        }
    }
    return image;
}

void CommitmentBadge::showCommitment(const QString &commitment)
{
    setContent(QStringLiteral("承诺值(抽取前公布,请拍照留存)"), DrawRecord::readable(commitment, true), commitment);
}

void CommitmentBadge::showReveal(const QByteArray &seed, const QString &salt)
{
    const QString hex = QString::fromLatin1(seed.toHex());
    // The shown text gives the salt as it is, while the QR payload prefixes "seed" and "salt" and
    // escapes the salt.
    setContent(QStringLiteral("已公开的种子与盐值"), DrawRecord::readable(hex, true) + QStringLiteral("\n盐值:") + salt,
               QStringLiteral("seed ") + hex + QStringLiteral("\nsalt ") + DrawRecord::escape(salt));
}

void CommitmentBadge::clear()
{
    setContent(QString(), QString(), QString());
}

void CommitmentBadge::setContent(const QString &caption, const QString &text, const QString &payload)
{
    m_caption = caption;
    m_text = text;
    m_payload = payload;
    // An empty payload leaves a null image; paintEvent then draws nothing.
    m_code = payload.isEmpty() ? QImage() : qrCode(payload);
    setAccessibleName(caption.isEmpty() ? QString() : caption + u' ' + text);
    place();
    setVisible(!payload.isEmpty());
    // raise keeps the badge above siblings that were created after it.
    raise();
    update();
}

void CommitmentBadge::place()
{
    const QRect area = parentWidget()->rect();
    if (m_placement == Placement::Fill) {
        setGeometry(area);
        return;
    }
    const QSize size = sizeHint();
    // The badge sits in the top right corner, two margins in from the top and right edges.
    setGeometry(area.right() - size.width() - 2 * kMargin, area.top() + 2 * kMargin, size.width(), size.height());
}

bool CommitmentBadge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

QSize CommitmentBadge::sizeHint() const
{
    if (m_payload.isEmpty())
        return {0, 0};
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFontMetrics metrics(mono);
    const QRect text = metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, m_caption + u'\n' + m_text);
    const int code = m_code.width() * kModulePixels;
    // The width is the larger of code and text; the height stacks code, text and three margins. A
    // 33-module code is 165 pixels here.
    return {std::max(code, text.width()) + 2 * kMargin, code + text.height() + 3 * kMargin};
}

void CommitmentBadge::paintEvent(QPaintEvent *)
{
    if (m_payload.isEmpty() || m_code.isNull())
        return;
    QPainter painter(this);
    // Always black on white, whatever the window's colours: a scanner needs the contrast.
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QString text = m_caption + u'\n' + m_text;
    const QRect inner = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int modules = m_code.width();
    // Whole pixels a module keep the edges sharp; beside the text in a wide box, above it in a tall one.
    const bool beside = inner.width() >= 2 * inner.height();
    const int textHeight =
        beside ? 0 : painter.fontMetrics().boundingRect(inner, Qt::AlignLeft, text).height() + kMargin;
    const int room = beside ? inner.height() : std::min(inner.width(), inner.height() - textHeight);
    // The side is a whole multiple of the module count: with room 170 and 33 modules it is 5
    // pixels per module, so 165. It never drops below one pixel per module, even when that
    // overflows the room.
    const int side = std::max(1, room / modules) * modules;
    const QRect code = beside ? QRect(inner.left(), inner.top() + (inner.height() - side) / 2, side, side)
                              : QRect(inner.left() + (inner.width() - side) / 2, inner.top(), side, side);
    painter.drawImage(code, m_code);
    // The text takes what is left to the right of the code or below it.
    const QRect words = beside ? inner.adjusted(side + kMargin, 0, 0, 0) : inner.adjusted(0, side + kMargin, 0, 0);
    painter.drawText(words, Qt::AlignLeft | Qt::AlignTop, text);
}
