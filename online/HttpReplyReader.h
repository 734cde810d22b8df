#pragma once

#include <QByteArray>

// Takes an HTTP/1.1 reply apart as its bytes arrive: the status line, the headers, and the body,
// framed by its length, by chunks or by the end of the connection. Bytes from the service are
// outside input: every length is checked, and a reply that breaks the framing ends as Broken.
class HttpReplyReader
{
public:
    enum class State
    {
        Head, // waiting for the status line and headers
        Body, // the body is arriving
        Complete,
        Broken
    };

    // Adds bytes as received; returns the state after them.
    State feed(const QByteArray &bytes);
    // The connection ended: a body that runs to the close is complete then, any other unfinished
    // reply is not.
    State closed();

    State state() const { return m_state; }
    // The reply's status code once the head is in (interim 1xx replies skipped), else 0.
    int status() const { return m_status; }
    // Decoded body bytes not taken yet.
    qsizetype available() const { return m_body.size(); }
    // Up to maxSize of them (all when negative).
    QByteArray take(qsizetype maxSize);

private:
    enum class Framing
    {
        UntilClose,
        Length,
        Chunked
    };

    void readHead();
    void readBody();
    void readChunks();

    State m_state = State::Head;
    QByteArray m_raw; // received, not yet taken apart
    QByteArray m_body;
    int m_status = 0;
    Framing m_framing = Framing::UntilClose;
    qint64 m_remaining = 0;
    bool m_chunkEndPending = false;
};
