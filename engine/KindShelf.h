#pragma once

#include "DrawPool.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// What each draw kind held when the operator left it, kept while the program runs, so that a
// mis-click on another kind never costs a class list. Kinds are counted from 0.
class KindShelf
{
public:
    struct Lists
    {
        DrawPool::Lists pool;
        QStringList questionRecords;
        QString nameSource;
    };

    static constexpr int kKinds = 4;

    void putAside(int kind, Lists lists);
    // What was put aside for the kind, leaving nothing; none when it held no entries.
    std::optional<Lists> takeBack(int kind);
    void clear();

private:
    std::array<Lists, kKinds> m_kinds;
};
