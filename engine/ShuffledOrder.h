#pragma once

#include <QList>

class RandomSource;

// The permutation importers use when names are shuffled: n random exchanges of two positions.
QList<int> shuffledOrder(int n, RandomSource &random);
