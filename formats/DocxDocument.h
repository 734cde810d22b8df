#pragma once

#include "WordDocument.h"

#include <QByteArray>

// The first table of a ".docx" (Office Open XML) document, read as WordDocument reads a ".doc":
// cells as their paragraphs, a manual line break as CR, tabs kept, field codes and deleted text
// left out, a table inside a cell adding its paragraphs to that cell, and only the main text read
// (text boxes, headers and footnotes are not). The zip container is bounded by OfficeZip, the XML
// by OfficeXml::Walker, and a table by maxCells().
namespace DocxDocument {

constexpr qsizetype maxCells()
{
    return 1000000;
}

WordDocument::ReadResult readFirstTable(const QByteArray &bytes);
// The main document part alone ("word/document.xml").
WordDocument::ReadResult readDocumentPart(const QByteArray &document);

} // namespace DocxDocument
