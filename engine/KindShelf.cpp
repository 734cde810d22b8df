/*
 * Swaps each kind's lists in and out of a fixed slot; at() throws on a kind outside 0 to kKinds −
 * 1.
 */
#include "KindShelf.h"

#include <utility>

void KindShelf::putAside(int kind, Lists lists)
{
    m_kinds.at(size_t(kind)) = std::move(lists);
}

std::optional<KindShelf::Lists> KindShelf::takeBack(int kind)
{
    Lists back = std::exchange(m_kinds.at(size_t(kind)), {});
    // Only the pool decides: question records or a name source without candidates or shields count
    // as nothing.
    if (back.pool.candidates.isEmpty() && back.pool.shields.isEmpty())
        return std::nullopt;
    return back;
}

void KindShelf::clear()
{
    for (Lists &lists : m_kinds)
        lists = Lists();
}
