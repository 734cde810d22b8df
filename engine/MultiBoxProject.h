#pragma once

#include "MultiBoxDraw.h"
#include "ProjectFile.h"

#include <QList>

// The multi-box window's part of a project file (Project::MultiBoxPart), taken from and given
// to the multi-box draw. A tick the file could not give (nullopt) leaves its box as it was.
namespace MultiBoxProject {

// What a save writes: the fields as typed, applied or not.
Project::MultiBoxPart capture(const MultiBoxDraw &draw);

// A load: source, ticks, positions and the five fields; then the four applies in the order of
// their buttons; then both lists replaced. The refused applies come back in order, each one to be
// shown as its warning; the boxes keep what the refused applies would have changed.
QList<MultiBoxDraw::Error> restore(MultiBoxDraw &draw, const Project::MultiBoxPart &state);

} // namespace MultiBoxProject
