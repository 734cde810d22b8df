#pragma once

#include "WordDocument.h"

// The RTF half of WordDocument.
namespace RtfTable {

bool looksLikeRtf(const QByteArray &bytes);
// The first table of an RTF document; none when it has none. Any bytes are read without error:
// RTF readers skip what they do not understand.
std::optional<WordDocument::Table> firstTable(const QByteArray &bytes);
QByteArray write(const QList<QStringList> &rows);

} // namespace RtfTable
