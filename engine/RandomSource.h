#pragma once

#include <QtGlobal>

#include <optional>
#include <random>

// The program's one source of randomness. Seeded from the operating system unless a test
// injects a seed; every pick is unbiased (no modulo reduction).
class RandomSource
{
public:
    RandomSource();
    explicit RandomSource(quint64 seed);
    static RandomSource fromOptionalSeed(std::optional<quint64> seed);

    // Uniform index in [0, n); n must be positive.
    int index(int n);
    // Uniform real in [0, 1).
    double real();

private:
    std::mt19937_64 m_engine;
};
