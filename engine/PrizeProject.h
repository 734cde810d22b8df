#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class PrizeDraw;

// The prize window's part of a project file. The members are its keys, in the order they are
// written: `ashowing`, `ahouxuan`, `afile`, `aspeed`.
struct PrizeProjectPart
{
    QString ashowing; // the prize name under the picture
    QStringList ahouxuan; // the prize list
    QString afile; // the prize-file field's text
    std::optional<int> aspeed; // the roll interval; nothing when the stored value was unusable

    static QStringList keys();
    bool operator==(const PrizeProjectPart &) const = default;
};

// AwardCreatePRJ: the part as the draw holds it now.
PrizeProjectPart AwardCreatePRJ(const PrizeDraw &draw);

// AwardLoadPRJ, in the order the window has always restored them: the shown name (the picture
// stays as it is), the list, the field's text (the file itself is not read) and, when the part
// has one, the roll interval (clamped to the slider's range). Missing keys read as empty text,
// so they empty the name, the list and the field.
void AwardLoadPRJ(PrizeDraw &draw, const PrizeProjectPart &part);
