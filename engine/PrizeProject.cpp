#include "PrizeProject.h"

#include "PrizeDraw.h"

QStringList PrizeProjectPart::keys()
{
    return {QStringLiteral("ashowing"), QStringLiteral("ahouxuan"), QStringLiteral("afile"), QStringLiteral("aspeed")};
}

PrizeProjectPart AwardCreatePRJ(const PrizeDraw &draw)
{
    PrizeProjectPart part;
    part.ashowing = draw.shown().name;
    part.ahouxuan = draw.prizes().entries();
    part.afile = draw.fileName();
    part.aspeed = draw.interval();
    return part;
}

void AwardLoadPRJ(PrizeDraw &draw, const PrizeProjectPart &part)
{
    draw.setShownName(part.ashowing);
    draw.setEntries(part.ahouxuan);
    draw.setFileName(part.afile);
    if (part.aspeed)
        draw.setInterval(*part.aspeed);
}
