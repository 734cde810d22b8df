/*
 * Tells name files apart by their last extension and turns a name file's text into its list of
 * names. Plain text gives one name per line and a .csv file gives the first field of each record;
 * both drop blank entries through isBlankName(). readText() decodes the file through TextCodec
 * under kNameListLimit and picks the parser by the exact "csv" extension, while saveText() writes
 * edited text back through FileUtil::writeFile().
 */
#include "NameFile.h"

#include "FileUtil.h"
#include "TextCodec.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace NameFile {

namespace {
QString lastSuffix(const QString &fileName)
{
    // Only the file name counts, and no dot gives empty text: "一班.2024.xls" gives "xls" and
    // ".hidden" gives "hidden".
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}
} // namespace

bool isBlankName(QStringView text)
{
    // An empty view counts as blank, since all_of holds when there are no characters.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        // The zero-width marks are not white space to Unicode, yet show nothing either.
        return c.isSpace() || c == u'\u200B' || c == u'\u200C' || c == u'\u200D' || c == u'\u2060' || c == u'\uFEFF'
            || c == u'\u180E';
    });
}

bool isLibraryFile(const QString &fileName)
{
    const QString suffix = lastSuffix(fileName);
    return suffix == u"txt" || suffix == u"xls" || suffix == u"csv" || suffix == u"xlsx";
}

Kind kindOf(const QString &fileName)
{
    if (lastSuffix(fileName) == u"xlsx")
        return Kind::Workbook;
    // fileKind() knows only "xls" as a workbook, hence the "xlsx" test above; every other
    // extension, "csv" included, is read as text.
    return FileUtil::fileKind(fileName) == FileUtil::FileKind::Workbook ? Kind::Workbook : Kind::Text;
}

QStringList libraryFiles(const QString &folder)
{
    QStringList files;
    // Folders are left out and hidden files are kept.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (isLibraryFile(entry.fileName()))
            files.append(entry.fileName());
    }
    // Case-insensitive first, like the file lists of the desktop; ties keep a fixed order.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        // Example: "A.txt" and "a.txt" compare equal without case, so the UTF-16 order puts
        // "A.txt" first.
        return c != 0 ? c < 0 : a < b;
    });
    return files;
}

QStringList namesFromText(const QString &text)
{
    QStringList names;
    const qsizetype n = text.size();
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        const QStringView line = QStringView(text).mid(start, end - start);
        if (!isBlankName(line))
            names.append(line.toString());
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            take(i);
            // CR LF counts as one break, and a lone CR or LF as one too; "a\r\n\r\nb" gives "a"
            // and "b", because the empty line between them is blank.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        take(n);
    return names;
}

QStringList namesFromCsv(const QString &text)
{
    QStringList names;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // The first field of the record.
        QString field;
        // Inside quotes, two quotes give one, and a quote that is never closed takes the rest of
        // the text as the field.
        if (text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        field.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.append(text.at(i++));
            }
        }
        // Unquoted text, or what a careless writer left after the closing quote, up to the end of
        // the field.
        while (i < n && text.at(i) != u',' && text.at(i) != u'\r' && text.at(i) != u'\n')
            field.append(text.at(i++));
        if (!isBlankName(field))
            names.append(field);
        // The rest of the record; quoted fields may hold line breaks.
        bool quoted = false;
        // Skips the rest of the record up to and past its line break, toggling at each quote so
        // that a break inside a quoted later field doesn't end the record. Example: "\"Smith,
        // \"\"J\"\"\",5\r\nLee,3" gives Smith, "J" and Lee.
        while (i < n) {
            const QChar c = text.at(i);
            if (c == u'"') {
                quoted = !quoted;
            } else if (!quoted && (c == u'\r' || c == u'\n')) {
                ++i;
                if (c == u'\r' && i < n && text.at(i) == u'\n')
                    ++i;
                break;
            }
            ++i;
        }
    }
    return names;
}

namespace {
bool isCsv(const QString &path)
{
    return lastSuffix(path) == u"csv";
}
} // namespace

ReadResult readText(const QString &path)
{
    ReadResult result;
    const TextCodec::ReadResult file = TextCodec::readFile(path, FileUtil::kNameListLimit);
    // On failure, ok stays false and names stays empty.
    if (!file.ok) {
        result.error = file.error;
        return result;
    }
    result.ok = true;
    // Only the exact, lower-case "csv" picks the table parser.
    result.names = isCsv(path) ? namesFromCsv(file.text) : namesFromText(file.text);
    return result;
}

FileUtil::Result saveText(const QString &path, const QString &text)
{
    // The text gets one CR LF at its end before it is encoded and the file is replaced in one
    // step.
    return FileUtil::writeFile(path, TextCodec::encode(text + QStringLiteral("\r\n")));
}

QString saveFailedText(const FileUtil::Result &result)
{
    // The result code appears in parentheses, followed by the cause, then a CR LF and a line
    // asking the operator to try again.
    return QStringLiteral("保存文件时发生错误(") + QString::number(result.code) + QStringLiteral("):") + result.error
        + QStringLiteral("\r\n请重新操作!");
}

} // namespace NameFile
