/*
 * Collects tagged entries from files of the name library for the several-files import. A text file
 * is read whole with addTextFile(). A workbook takes two steps: openWorkbook() lists its sheets
 * and remembers the file, and each later addWorksheet() reads one sheet of that file. Entries only
 * grow until clear(), and each change is announced with entriesChanged() or sheetsChanged().
 */
#include "SeveralFilesImport.h"

#include "NameFile.h"
#include "NameLibrary.h"

SeveralFilesImport::SeveralFilesImport(NameLibrary &library, QObject *parent)
    : QObject(parent)
    , m_library(library)
{ }

SeveralFilesImport::~SeveralFilesImport() = default;

QString SeveralFilesImport::tagged(const QString &file, const QString &name)
{
    // For example, "a.txt" and "Li" give "a.txt|Li". A "|" inside the file name is kept as it is.
    return file + u'|' + name;
}

void SeveralFilesImport::clear()
{
    m_entries.clear();
    m_sheets.clear();
    emit sheetsChanged();
    emit entriesChanged();
}

void SeveralFilesImport::append(const QString &file, const QStringList &names)
{
    // An empty list adds nothing and emits no signal.
    if (names.isEmpty())
        return;
    m_entries.reserve(m_entries.size() + names.size());
    for (const QString &name : names)
        m_entries.append(tagged(file, name));
    emit entriesChanged();
}

std::optional<QString> SeveralFilesImport::addTextFile(const QString &file)
{
    const NameFile::ReadResult result = NameFile::readText(m_library.pathOf(file));
    if (!result.ok)
        return result.error;
    append(file, result.names);
    return std::nullopt;
}

std::optional<XlsWorkbook::Error> SeveralFilesImport::openWorkbook(const QString &file)
{
    const XlsWorkbook::SheetsResult result = XlsWorkbook::sheetNames(m_library.pathOf(file));
    // The old sheet list is dropped even when the open fails, so the chooser shows no sheets.
    // m_workbook keeps the previous file in that case.
    m_sheets.clear();
    if (result.error) {
        emit sheetsChanged();
        return result.error;
    }
    m_workbook = file;
    m_sheets = result.sheets;
    emit sheetsChanged();
    return std::nullopt;
}

std::optional<XlsWorkbook::Error> SeveralFilesImport::addWorksheet(const QString &sheet)
{
    const XlsWorkbook::NamesResult result = XlsWorkbook::readNames(m_library.pathOf(m_workbook), sheet);
    // Names read before an error are appended anyway, and the error is returned after them.
    append(m_workbook, result.names);
    return result.error;
}
