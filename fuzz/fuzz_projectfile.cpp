// Project files in both layouts: any bytes load; whatever the current-layout reader takes from a
// file, writing it back and reading it again gives the same parts; every value survives its escape.
#include "ProjectFile.h"
#include "TextCodec.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Project;

namespace {

ProjectData readAll(const ProjectDocument &document)
{
    ProjectData data;
    Failures failures;
    data.main = MainPart::read(document, &failures);
    data.prize = PrizePart::read(document, &failures);
    data.multiBox = MultiBoxPart::read(document, &failures);
    return data;
}

void writeAll(const ProjectData &data, ProjectDocument &document)
{
    data.main.write(document);
    data.prize.write(document);
    data.multiBox.write(document);
}

void checkValue(const QString &value)
{
    const QString stored = escapeValue(value);
    if (stored.contains(u'\r') || stored.contains(u'\n') || unescapeValue(stored) != value)
        std::abort();
    ProjectDocument document;
    document.setText(QStringLiteral("showing"), value);
    if (document.text(QStringLiteral("showing")) != value)
        std::abort();
    ProjectDocument reread;
    reread.setContent(document.content());
    if (reread.text(QStringLiteral("showing")) != value)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = TextCodec::decode(bytes);

    // Older layout: nothing to check but that it reads and that the award table is shaped as told.
    const OlderProject older = OlderProject::parse(text);
    const AwardRows current{{QStringLiteral("一等奖"), QStringLiteral("1")}};
    if (const std::optional<AwardRows> rows = older.awardRows(current)) {
        if (!older.awardRowCount || rows->size() != *older.awardRowCount - 1)
            std::abort();
    }

    // Current layout, whether or not the text starts with the header.
    ProjectDocument document;
    document.setContent(text);
    const ProjectData read = readAll(document);

    ProjectDocument fresh;
    writeAll(read, fresh);
    if (!ProjectFile::isCurrentLayout(fresh.content()))
        std::abort();
    ProjectDocument freshAgain;
    freshAgain.setContent(fresh.content());
    if (!(readAll(freshAgain) == read))
        std::abort();

    // Written into the file it came from, the parts come back too, though other lines stay.
    writeAll(read, document);
    ProjectDocument saved;
    saved.setContent(document.content());
    if (!(readAll(saved) == read))
        std::abort();

    // Any text as a value, also raw UTF-16 with lone surrogates.
    checkValue(text);
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    if (!units.isEmpty())
        std::memcpy(units.data(), data, size_t(units.size()) * sizeof(char16_t));
    checkValue(units);
    return 0;
}
