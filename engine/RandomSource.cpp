#include "RandomSource.h"

namespace {
std::mt19937_64 seededFromSystem()
{
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seq);
}
} // namespace

RandomSource::RandomSource()
    : m_engine(seededFromSystem())
{
}

RandomSource::RandomSource(quint64 seed)
    : m_engine(seed)
{
}

RandomSource RandomSource::fromOptionalSeed(std::optional<quint64> seed)
{
    return seed ? RandomSource(*seed) : RandomSource();
}

int RandomSource::index(int n)
{
    Q_ASSERT(n > 0);
    std::uniform_int_distribution<int> dist(0, n - 1);
    return dist(m_engine);
}

double RandomSource::real()
{
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    return dist(m_engine);
}
