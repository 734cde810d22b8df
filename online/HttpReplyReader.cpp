/*
 * Takes an HTTP reply apart as its bytes arrive. feed() appends incoming bytes to m_raw, and
 * readHead() consumes the status line and headers to choose a framing. readBody() or readChunks()
 * then moves decoded bytes into m_body, where take() drains them. closed() settles a reply still
 * open when the connection ends. Complete and Broken are final states; m_remaining and
 * m_chunkEndPending carry a partly read body or chunk across calls.
 */
#include "HttpReplyReader.h"

#include <QList>

namespace {
// A head larger than this is not a reply of our service.
constexpr qsizetype kMaxHeadSize = 64 * 1024;
// Nor is a chunk-size line longer than this.
constexpr qsizetype kMaxChunkLine = 1024;
} // namespace

HttpReplyReader::State HttpReplyReader::feed(const QByteArray &bytes)
{
    // Once finished, later bytes are neither buffered nor parsed.
    if (m_state == State::Complete || m_state == State::Broken)
        return m_state;
    m_raw += bytes;
    // Both steps run in one call, so bytes that hold the end of the head and the start of the body
    // are handled together.
    if (m_state == State::Head)
        readHead();
    if (m_state == State::Body)
        readBody();
    return m_state;
}

HttpReplyReader::State HttpReplyReader::closed()
{
    // Only a body framed by the close can end with the connection; a reply still in its head, or
    // short of its length or final chunk, becomes Broken, and Complete stays Complete.
    if (m_state == State::Body && m_framing == Framing::UntilClose)
        m_state = State::Complete;
    else if (m_state != State::Complete)
        m_state = State::Broken;
    return m_state;
}

QByteArray HttpReplyReader::take(qsizetype maxSize)
{
    // With 10 body bytes, take(4) returns the first 4 and leaves 6; take(-1) returns all 10.
    const qsizetype size = maxSize < 0 ? m_body.size() : qMin(maxSize, m_body.size());
    const QByteArray part = m_body.left(size);
    m_body.remove(0, size);
    return part;
}

void HttpReplyReader::readHead()
{
    for (;;) {
        // The loop runs once per head, because each interim 1xx reply has its own head before the
        // real one.
        const qsizetype end = m_raw.indexOf("\r\n\r\n");
        if (end < 0) {
            // While the blank line has not arrived the reader waits, unless more than 64 KiB has
            // piled up without one.
            if (m_raw.size() > kMaxHeadSize)
                m_state = State::Broken;
            return;
        }
        if (end > kMaxHeadSize) {
            m_state = State::Broken;
            return;
        }
        // Lines are split on LF alone; the trimmed() calls below drop the CR that ends each line.
        const QList<QByteArray> lines = m_raw.left(end).split('\n');
        const QList<QByteArray> status = lines.first().trimmed().split(' ');
        bool ok = false;
        // "HTTP/1.1 200 OK" splits into three parts and gives 200. A status line without a leading
        // HTTP/1. part or a numeric second part leaves ok false and so Broken.
        const int code = status.size() >= 2 && status.first().startsWith("HTTP/1.") ? status.at(1).toInt(&ok) : 0;
        if (!ok || code < 100 || code > 999) {
            m_state = State::Broken;
            return;
        }
        // Removes the head together with its 4-byte blank line, so m_raw starts at the body or at
        // the next head.
        m_raw.remove(0, end + 4);
        // For "HTTP/1.1 100 Continue" that head is dropped, and the loop looks for the real head
        // in the bytes that remain.
        if (code < 200)
            continue; // an interim reply: the real one follows
        m_status = code;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            // Lines with no colon, or with nothing before it, are skipped.
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // Once chunked is seen, any later Content-Length line is ignored.
            if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
                m_framing = Framing::Chunked;
            } else if (name == "content-length" && m_framing != Framing::Chunked) {
                bool valid = false;
                const qint64 length = value.toLongLong(&valid);
                // A Content-Length that is not a number, or is negative, cannot frame the body.
                if (!valid || length < 0) {
                    m_state = State::Broken;
                    return;
                }
                m_framing = Framing::Length;
                m_remaining = length;
            }
        }
        // These statuses carry no body whatever their headers say, so the body is complete once it
        // starts.
        if (code == 204 || code == 304) {
            m_framing = Framing::Length;
            m_remaining = 0;
        }
        // With no length and no chunking, the framing stays UntilClose and the body runs to the
        // end of the connection.
        m_state = State::Body;
        return;
    }
}

void HttpReplyReader::readBody()
{
    switch (m_framing) {
    case Framing::UntilClose:
        // Everything after the head is body until closed() is called.
        m_body += m_raw;
        m_raw.clear();
        return;
    case Framing::Length: {
        // With 100 bytes still due and 30 received, all 30 are taken and 70 remain due.
        const qsizetype take = qsizetype(qMin<qint64>(m_remaining, m_raw.size()));
        m_body += m_raw.left(take);
        m_raw.remove(0, take);
        m_remaining -= take;
        if (m_remaining == 0)
            m_state = State::Complete;
        return;
    }
    case Framing::Chunked:
        readChunks();
        return;
    }
}

void HttpReplyReader::readChunks()
{
    for (;;) {
        // m_remaining is what is left of the current chunk's data, which may span several feeds.
        if (m_remaining > 0) {
            const qsizetype take = qsizetype(qMin<qint64>(m_remaining, m_raw.size()));
            m_body += m_raw.left(take);
            m_raw.remove(0, take);
            m_remaining -= take;
            if (m_remaining > 0)
                return;
            // The CRLF that ends chunk data may arrive in a later feed, so the need to check it is
            // remembered.
            m_chunkEndPending = true;
        }
        if (m_chunkEndPending) {
            if (m_raw.size() < 2)
                return;
            if (!m_raw.startsWith("\r\n")) {
                m_state = State::Broken;
                return;
            }
            m_raw.remove(0, 2);
            m_chunkEndPending = false;
        }
        const qsizetype lineEnd = m_raw.indexOf("\r\n");
        if (lineEnd < 0) {
            // With no line end yet, more than 1024 bytes cannot be a size line.
            if (m_raw.size() > kMaxChunkLine)
                m_state = State::Broken;
            return;
        }
        QByteArray sizeText = m_raw.left(lineEnd);
        // Chunk extensions after ";" are dropped; only the size counts.
        if (const qsizetype extension = sizeText.indexOf(';'); extension >= 0)
            sizeText.truncate(extension);
        bool ok = false;
        // The size is hexadecimal: "1a" announces 26 bytes.
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) {
            m_state = State::Broken;
            return;
        }
        m_raw.remove(0, lineEnd + 2);
        // A zero-size chunk ends the body; any bytes after its line stay unread in m_raw.
        if (size == 0) {
            m_state = State::Complete; // trailers, if any, are not needed
            return;
        }
        m_remaining = size;
    }
}
