#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <random>

class ChaCha20;

// The program's one source of randomness. Seeded from the operating system unless a test
// injects a seed; every pick is unbiased (no modulo reduction).
//
// A verifiable run keys it for a while: the picks that decide a result (pick()) then come from a
// ChaCha20 keystream anyone can replay from the run's published key material, while the rolling
// display's picks (index()) stay with the operating system's generator, so how long a roll lasts
// never changes which entry wins. The key belongs to one draw (its pool stands for it): another
// window drawing meanwhile keeps the operating system's generator and leaves the keystream alone.
class RandomSource
{
public:
    RandomSource();
    explicit RandomSource(quint64 seed);
    RandomSource(RandomSource &&other) noexcept;
    RandomSource &operator=(RandomSource &&other) noexcept;
    ~RandomSource();
    static RandomSource fromOptionalSeed(std::optional<quint64> seed);
    // Key material no one may predict (a verifiable run's seed): straight from the operating
    // system's secure generator, never from a pinned test seed.
    static QByteArray secretBytes(int count);

    // A decided pick: uniform in [0, n) from the keystream while keyed, else the same as index().
    int pick(int n);
    // The keyed pick's bound and result, in order, since keyWith().
    struct KeyedPick
    {
        int bound = 0;
        int index = 0;
    };
    void keyWith(const QByteArray &key, const void *owner = nullptr);
    void unkey();
    bool keyed() const { return m_keyed != nullptr; }
    // Keyed for this draw's decided picks.
    bool keyedFor(const void *owner) const { return m_keyed != nullptr && m_owner == owner; }
    const QList<KeyedPick> &keyedPicks() const { return m_keyedPicks; }

    // Uniform index in [0, n); n must be positive.
    int index(int n);
    // Uniform real in [0, 1).
    double real();

private:
    std::mt19937_64 m_engine;
    std::unique_ptr<ChaCha20> m_keyed;
    QList<KeyedPick> m_keyedPicks;
    const void *m_owner = nullptr;
};
