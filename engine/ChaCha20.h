#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

// The ChaCha20 stream cipher's keystream (RFC 8439: 256-bit key, 96-bit nonce, 32-bit block
// counter), used as a generator anyone can replay from the key: the words come out in keystream
// order, each four keystream bytes read little-endian.
class ChaCha20
{
public:
    static constexpr int KeySize = 32;
    static constexpr int NonceSize = 12;
    static constexpr int BlockSize = 64;

    // The key must hold 32 bytes and the nonce 12; anything else is cut or padded with zeros.
    ChaCha20(const QByteArray &key, const QByteArray &nonce = QByteArray(), quint32 counter = 0);

    // One 64-byte block of keystream for a block counter.
    static std::array<quint8, BlockSize> block(const std::array<quint32, 8> &key, const std::array<quint32, 3> &nonce,
                                               quint32 counter);

    // The next keystream bytes.
    QByteArray bytes(int count);
    quint32 nextWord();
    // Uniform in [0, n) by rejection: words at or above the largest multiple of n below 2^32 are
    // thrown away, so no value is favoured. n must be positive.
    quint32 uniform(quint32 n);

private:
    quint8 nextByte();

    std::array<quint32, 8> m_key{};
    std::array<quint32, 3> m_nonce{};
    quint32 m_counter = 0;
    std::array<quint8, BlockSize> m_block{};
    int m_used = BlockSize;
};
