/*
 * Builds 0 to n - 1 in order and then swaps n pairs of positions chosen with
 * RandomSource::index(); a pair may repeat a position, which leaves the order unchanged, and n of
 * 0 or less gives an empty list.
 */
#include "ShuffledOrder.h"

#include "RandomSource.h"

#include <utility>

QList<int> shuffledOrder(int n, RandomSource &random)
{
    QList<int> order;
    if (n <= 0)
        return order;
    order.reserve(n);
    for (int i = 0; i < n; ++i)
        order.append(i);
    for (int i = 0; i < n; ++i) {
        const int x = random.index(n);
        const int y = random.index(n);
        std::swap(order[x], order[y]);
    }
    return order;
}
