#include "PrizeProject.h"

#include "PrizeDraw.h"

namespace PrizeProject {

Project::PrizePart capture(const PrizeDraw &draw)
{
    Project::PrizePart part;
    part.ashowing = draw.shown().name;
    part.ahouxuan = draw.prizes().entries();
    part.afile = draw.fileName();
    part.aspeed = draw.interval();
    return part;
}

void restore(PrizeDraw &draw, const Project::PrizePart &part)
{
    draw.setShownName(part.ashowing);
    draw.setEntries(part.ahouxuan);
    draw.setFileName(part.afile);
    if (part.aspeed)
        draw.setInterval(*part.aspeed);
}

} // namespace PrizeProject
