/*
 * Copies the prize draw's shown name, list, file field and interval into a project part and back.
 * A restore goes through the draw's own setters, so clamping and change signals apply as for user
 * edits.
 */
#include "PrizeProject.h"

#include "PrizeDraw.h"

namespace PrizeProject {

Project::PrizePart capture(const PrizeDraw &draw)
{
    Project::PrizePart part;
    part.shownName = draw.shown().name;
    part.prizes = draw.prizes().entries();
    part.fileName = draw.fileName();
    part.interval = draw.interval();
    return part;
}

void restore(PrizeDraw &draw, const Project::PrizePart &part)
{
    draw.setShownName(part.shownName);
    draw.setEntries(part.prizes);
    draw.setFileName(part.fileName);
    if (part.interval)
        draw.setInterval(*part.interval);
}

} // namespace PrizeProject
