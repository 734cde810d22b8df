/*
 * A ChaCha20 keystream generator. The constructor reads the key and nonce as little-endian words.
 * block() computes one keystream block from key, counter and nonce, and nextByte hands out its
 * bytes, making the next block with the counter advanced by one when they run out. bytes and
 * nextWord are built on nextByte, and uniform draws unbiased values below n by rejecting words
 * from the incomplete top range.
 */
#include "ChaCha20.h"

namespace {

quint32 rotl(quint32 v, int n)
{
    // Called only with shifts of 16, 12, 8 and 7 by quarterRound.
    return (v << n) | (v >> (32 - n));
}

void quarterRound(quint32 &a, quint32 &b, quint32 &c, quint32 &d)
{
    a += b;
    d ^= a;
    d = rotl(d, 16);
    c += d;
    b ^= c;
    b = rotl(b, 12);
    a += b;
    d ^= a;
    d = rotl(d, 8);
    c += d;
    b ^= c;
    b = rotl(b, 7);
}

quint32 wordAt(const QByteArray &bytes, int offset)
{
    quint32 word = 0;
    // Builds the word little-endian from four bytes; bytes past the end of the array read as zero,
    // so a short key or nonce is padded.
    for (int i = 3; i >= 0; --i) {
        const int at = offset + i;
        word = (word << 8) | (at < bytes.size() ? quint8(bytes.at(at)) : 0u);
    }
    return word;
}

} // namespace

ChaCha20::ChaCha20(const QByteArray &key, const QByteArray &nonce, quint32 counter)
    : m_counter(counter)
{
    for (int i = 0; i < 8; ++i)
        m_key[i] = wordAt(key, 4 * i);
    for (int i = 0; i < 3; ++i)
        m_nonce[i] = wordAt(nonce, 4 * i);
}

std::array<quint8, ChaCha20::BlockSize> ChaCha20::block(const std::array<quint32, 8> &key,
                                                        const std::array<quint32, 3> &nonce, quint32 counter)
{
    const std::array<quint32, 16> initial{0x61707865u, 0x3320646eu, 0x79622d32u, 0x6b206574u, key[0], key[1],
                                          key[2],      key[3],      key[4],      key[5],      key[6], key[7],
                                          counter,     nonce[0],    nonce[1],    nonce[2]};
    std::array<quint32, 16> x = initial;
    // Ten passes of four column and four diagonal quarter rounds give twenty rounds.
    for (int round = 0; round < 10; ++round) {
        quarterRound(x[0], x[4], x[8], x[12]);
        quarterRound(x[1], x[5], x[9], x[13]);
        quarterRound(x[2], x[6], x[10], x[14]);
        quarterRound(x[3], x[7], x[11], x[15]);
        quarterRound(x[0], x[5], x[10], x[15]);
        quarterRound(x[1], x[6], x[11], x[12]);
        quarterRound(x[2], x[7], x[8], x[13]);
        quarterRound(x[3], x[4], x[9], x[14]);
    }
    std::array<quint8, BlockSize> out{};
    for (int i = 0; i < 16; ++i) {
        // The input state is added back word by word, and each sum is written least significant
        // byte first.
        const quint32 word = x[i] + initial[i];
        for (int b = 0; b < 4; ++b)
            out[4 * i + b] = quint8(word >> (8 * b));
    }
    return out;
}

quint8 ChaCha20::nextByte()
{
    // A new block is made only when every byte of the current one has been used; the counter
    // advances by one per block.
    if (m_used == BlockSize) {
        m_block = block(m_key, m_nonce, m_counter++);
        m_used = 0;
    }
    return m_block[m_used++];
}

QByteArray ChaCha20::bytes(int count)
{
    QByteArray out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(char(nextByte()));
    return out;
}

quint32 ChaCha20::nextWord()
{
    quint32 word = 0;
    // Four consecutive keystream bytes, least significant first.
    for (int b = 0; b < 4; ++b)
        word |= quint32(nextByte()) << (8 * b);
    return word;
}

quint32 ChaCha20::uniform(quint32 n)
{
    Q_ASSERT(n > 0);
    // 2^32 mod n, computed without 64-bit arithmetic: the count of words that would favour low values.
    const quint32 excess = (0u - n) % n;
    const quint32 limit = 0u - excess; // 2^32 - excess, as a wrapped 32-bit value (0 means all words pass)
    for (;;) {
        const quint32 word = nextWord();
        // When n divides 2^32 (a power of two, or 1) the excess is 0 and every word is accepted.
        if (excess == 0 || word < limit)
            return word % n;
    }
}
