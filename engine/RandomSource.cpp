/*
 * Wraps a std::mt19937_64 engine, plus an optional ChaCha20 keystream that is set only between
 * keyWith() and unkey(). index() and real() always draw from the engine. pick() draws from the
 * keystream while one is set and logs each bound and result in order, so a verifiable run can
 * record them. secretBytes() does not touch the engine, so a seeded test instance never changes
 * key material.
 */
#include "RandomSource.h"

#include "ChaCha20.h"

#include <QRandomGenerator>

namespace {
std::mt19937_64 seededFromSystem()
{
    std::random_device device;
    // Eight 32-bit outputs of random_device are spread through seed_seq over the engine's state,
    // instead of seeding it from a single value.
    std::seed_seq seq{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seq);
}
} // namespace

RandomSource::RandomSource()
    : m_engine(seededFromSystem())
{ }

// A fixed seed repeats the same sequence of index() and real() results, which lets tests pin them.
RandomSource::RandomSource(quint64 seed)
    : m_engine(seed)
{ }

RandomSource::RandomSource(RandomSource &&other) noexcept = default;
RandomSource &RandomSource::operator=(RandomSource &&other) noexcept = default;
RandomSource::~RandomSource() = default;

RandomSource RandomSource::fromOptionalSeed(std::optional<quint64> seed)
{
    return seed ? RandomSource(*seed) : RandomSource();
}

int RandomSource::index(int n)
{
    Q_ASSERT(n > 0);
    // uniform_int_distribution maps the engine's output to [0, n - 1] without modulo bias. n must
    // be at least 1.
    std::uniform_int_distribution<int> dist(0, n - 1);
    return dist(m_engine);
}

double RandomSource::real()
{
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    return dist(m_engine);
}

int RandomSource::pick(int n)
{
    Q_ASSERT(n > 0);
    if (!m_keyed)
        return index(n);
    const int chosen = int(m_keyed->uniform(quint32(n)));
    // The log grows on every keyed pick. VerifiableRun reads it from its m_seenPicks position
    // onward.
    m_keyedPicks.append(KeyedPick{n, chosen});
    return chosen;
}

void RandomSource::keyWith(const QByteArray &key, const void *owner)
{
    // A new key replaces any earlier one and restarts the pick log at zero. unkey() keeps the log,
    // which stays readable until the next keyWith().
    m_keyed = std::make_unique<ChaCha20>(key);
    m_owner = owner;
    m_keyedPicks.clear();
}

void RandomSource::unkey()
{
    m_keyed.reset();
    m_owner = nullptr;
}

QByteArray RandomSource::secretBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // Drawn from the operating system's generator, independent of m_engine and of any test seed.
    for (char &byte : bytes)
        byte = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}
