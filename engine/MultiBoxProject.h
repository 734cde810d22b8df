#pragma once

#include "MultiBoxDraw.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The multi-box window's part of a project file, member for member the keys it writes, in the
// order it writes them: "mfile", "mautopinbi", "mprotect", "mpinbi", "m1" … "m5", "mhouxuan",
// "mpingbi". A tick the file could not give (nullopt) leaves its box as it was.
struct MultiBoxState
{
    QString mfile; // the source-file field
    std::optional<bool> mautopinbi; // "自动屏蔽已抽取的姓名"
    std::optional<bool> mprotect; // privacy masking
    QString mpinbi; // mask positions, "1.3"
    QString m1; // "抽取框数量:" as typed
    QString m2; // "字号:"
    QString m3; // "抽取字数:"
    QString m4; // "每行放多少个抽取框:"
    QString m5; // "抽取个数:"
    QStringList mhouxuan; // candidate list
    QStringList mpingbi; // shield list

    bool operator==(const MultiBoxState &) const = default;
};

namespace MultiBoxProject {

// What a save writes: the fields as typed, applied or not.
MultiBoxState capture(const MultiBoxDraw &draw);

// A load: source, ticks, positions and the five fields; then the four applies in the order of
// their buttons; then both lists replaced. The refused applies come back in order, each one to be
// shown as its warning; the boxes keep what the refused applies would have changed.
QList<MultiBoxDraw::Error> restore(MultiBoxDraw &draw, const MultiBoxState &state);

} // namespace MultiBoxProject
