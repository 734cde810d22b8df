// INI files: any bytes load; saving an unchanged document gives the same bytes; writing one key
// changes the bytes of no other line and no other key's value, in memory and after the saved
// bytes are read again. (The one exception reading again allows: when the written value was what
// decided the file's encoding, the other lines' unchanged bytes may read differently.)
#include "IniFile.h"
#include "TextCodec.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstdint>
#include <cstdlib>

namespace {

// Every section/key pair named in the document, by the reader's own rules of what a line is.
QList<QPair<QString, QString>> keysOf(const IniDocument &document)
{
    QList<QPair<QString, QString>> keys;
    QString section;
    for (const QString &line : document.lines()) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            section = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && keys.size() < 64)
            keys.append({section, line.left(eq).trimmed()});
    }
    return keys;
}

bool isWrittenKey(const QPair<QString, QString> &key)
{
    return key.first.compare(u"Set", Qt::CaseInsensitive) == 0 && key.second.compare(u"Mix", Qt::CaseInsensitive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    IniDocument document;
    document.setBytes(bytes);
    if (document.bytes() != bytes)
        std::abort();

    const QList<QPair<QString, QString>> keys = keysOf(document);
    QStringList before;
    for (const auto &key : keys)
        before.append(document.value(key.first, key.second));

    IniDocument written = document;
    written.setValue(QStringLiteral("Set"), QStringLiteral("Mix"), QStringLiteral("True"));
    const QByteArray saved = written.bytes();
    // Outside the one changed or added place the bytes are the same, and what differs in the
    // old bytes lies within one line.
    qsizetype same = 0;
    while (same < bytes.size() && same < saved.size() && bytes.at(same) == saved.at(same))
        ++same;
    qsizetype sameEnd = 0;
    while (sameEnd < bytes.size() - same && sameEnd < saved.size() - same
           && bytes.at(bytes.size() - 1 - sameEnd) == saved.at(saved.size() - 1 - sameEnd))
        ++sameEnd;
    const QByteArray replaced = bytes.sliced(same, bytes.size() - same - sameEnd);
    if (replaced.contains('\r') || replaced.contains('\n'))
        std::abort();

    IniDocument reread;
    reread.setBytes(saved);
    QList<const IniDocument *> checked{&written};
    if (reread.encoding() == document.encoding())
        checked.append(&reread);
    for (const IniDocument *after : checked) {
        if (after->value(QStringLiteral("Set"), QStringLiteral("Mix")) != QStringLiteral("True"))
            std::abort();
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (!isWrittenKey(keys.at(i)) && after->value(keys.at(i).first, keys.at(i).second) != before.at(i))
                std::abort();
        }
    }
    return 0;
}
