#pragma once

#include "FileUtil.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Every text file of the program goes through here: read as UTF-8 (with or without BOM) or
// GB18030 (a superset of GBK), detected; written as GB18030 with CR LF line ends.
namespace TextCodec {

enum class Encoding
{
    Utf8,
    Gb18030
};

// Without a BOM the bytes are read both ways and the reading that gives the more plausible text
// wins: frequent Chinese characters and the usual punctuation count for a reading; rare
// characters, stray Latin letters, Cyrillic, symbols and undecodable bytes against it. GBK names
// whose bytes happen to be valid UTF-8 ("肖强" as D0 A4 C7 BF would read "Фǿ") are so read as
// GBK. Doubt goes to GB18030. With a BOM the text is UTF-8, unless it is not valid UTF-8 and
// reads better as GBK.
Encoding detect(const QByteArray &bytes);
bool hasUtf8Bom(const QByteArray &bytes);
// Plain ASCII (no BOM): both encodings read it alike, so it says nothing about the file.
bool isAscii(const QByteArray &bytes);
QString decode(const QByteArray &bytes);
// In the given encoding; a leading UTF-8 BOM is dropped.
QString decode(const QByteArray &bytes, Encoding encoding);
// A piece cut out of a longer text (a line): a BOM at its start is a character like any other.
QString decodePiece(const QByteArray &bytes, Encoding encoding);
QByteArray encode(const QString &text);
QByteArray encode(const QString &text, Encoding encoding);

// Splits at CR LF, LF or a lone CR. A trailing line end does not produce an empty last line.
QStringList splitLines(const QString &text);
// Joins lines with CR LF, each line followed by CR LF.
QString joinLines(const QStringList &lines);

struct ReadResult
{
    bool ok = false;
    QString text;
    QString error;
    int code = 0; // a QFileDevice::FileError value
    Encoding encoding = Encoding::Gb18030;
};

// At most `limit` bytes from a regular file (see FileUtil::readFile).
ReadResult readFile(const QString &path, qint64 limit = FileUtil::kTextLimit);
// Atomic write (FileUtil::writeFile): a failure leaves any previous file untouched.
bool writeFile(const QString &path, const QString &text, QString *error = nullptr);
// Appends text to the end of the file (created when missing), all or nothing.
bool appendToFile(const QString &path, const QString &text, QString *error = nullptr);

} // namespace TextCodec
