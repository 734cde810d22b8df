#pragma once

#include "ProjectFile.h"

class PrizeDraw;

// The prize window's part of a project file, taken from and given to the prize draw.
namespace PrizeProject {

// The part as the draw holds it now.
Project::PrizePart capture(const PrizeDraw &draw);

// In the order the window has always restored them: the shown name (the picture stays as it
// is), the list, the field's text (the file itself is not read) and, when the part has one, the
// roll interval (clamped to the slider's range). Missing keys read as empty text, so they empty
// the name, the list and the field.
void restore(PrizeDraw &draw, const Project::PrizePart &part);

} // namespace PrizeProject
