// Prize files: any bytes read as a list; no entry's photo resolves outside the prize folder or to
// anything but a regular file, and every displayed name is the head of its entry.
#include "PrizeFolder.h"
#include "TextCodec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
struct Folder
{
    Folder()
    {
        const QString prizes = dir.filePath(QStringLiteral("prizes"));
        QDir().mkpath(prizes + QStringLiteral("/sub"));
        for (const QString &name :
             {QStringLiteral("a.jpg"), QStringLiteral("sub/b.jpg"), QStringLiteral("../out.jpg")}) {
            QFile file(prizes + u'/' + name);
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
        }
        QFile::link(dir.filePath(QStringLiteral("out.jpg")), prizes + QStringLiteral("/link.jpg"));
        root = QDir(prizes).canonicalPath() + u'/';
    }
    QTemporaryDir dir;
    QString root;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Folder folder;
    const PrizeFolder prizes(folder.dir.filePath(QStringLiteral("prizes")));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList entries = TextCodec::splitLines(TextCodec::decode(bytes));
    for (const QString &entry : entries) {
        if (!entry.startsWith(PrizeFolder::prizeName(entry)))
            std::abort();
        const std::optional<QString> photo = prizes.photoPath(entry);
        if (photo && (!photo->startsWith(folder.root) || !QFileInfo(*photo).isFile()))
            std::abort();
    }
    return 0;
}
