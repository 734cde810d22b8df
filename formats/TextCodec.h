#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Every text file of the program goes through here: read as UTF-8 (with or without BOM) or
// GB18030 (a superset of GBK), detected; written as GB18030 with CR LF line ends.
namespace TextCodec {

enum class Encoding { Utf8, Gb18030 };

Encoding detect(const QByteArray &bytes);
QString decode(const QByteArray &bytes);
QByteArray encode(const QString &text);

// Splits at CR LF, LF or a lone CR. A trailing line end does not produce an empty last line.
QStringList splitLines(const QString &text);
// Joins lines with CR LF, each line followed by CR LF.
QString joinLines(const QStringList &lines);

struct ReadResult
{
    bool ok = false;
    QString text;
    QString error;
};

ReadResult readFile(const QString &path);
// Atomic write (QSaveFile): a failure leaves any previous file untouched.
bool writeFile(const QString &path, const QString &text, QString *error = nullptr);
// Appends text to the end of the file (created when missing).
bool appendToFile(const QString &path, const QString &text, QString *error = nullptr);

} // namespace TextCodec
