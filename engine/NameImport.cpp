/*
 * Reads one library entry's names into m_names, through NameFile for text and XlsWorkbook for
 * workbooks, optionally shuffled with the RandomSource. readWorkbook records the entry and its
 * sheet list; readWorksheet then rereads that same entry through m_entry, so it depends on an
 * earlier readWorkbook. Every change to the names goes through setNames, which always emits
 * namesChanged.
 */
#include "NameImport.h"

#include "NameFile.h"
#include "NameLibrary.h"

NameImport::NameImport(NameLibrary &library, RandomSource &random, QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_random(random)
{ }

NameImport::~NameImport() = default;

void NameImport::clear()
{
    m_entry.clear();
    m_sheets.clear();
    emit sheetsChanged();
    setNames({});
}

void NameImport::setNames(const QStringList &names)
{
    m_names = names;
    emit namesChanged();
}

std::optional<QString> NameImport::readText(const QString &entry, bool shuffle)
{
    const NameFile::ReadResult result = NameFile::readText(m_library.pathOf(entry));
    if (!result.ok)
        return result.error;
    m_entry = entry;
    // sheetsChanged is sent only when a workbook's sheet list was actually dropped.
    if (!m_sheets.isEmpty()) {
        m_sheets.clear();
        emit sheetsChanged();
    }
    setNames(shuffle ? NameLibrary::shuffled(result.names, m_random) : result.names);
    return std::nullopt;
}

std::optional<NameImport::WorkbookFailure> NameImport::readWorkbook(const QString &entry, bool shuffle)
{
    // Everything is cleared first, so a workbook that cannot be opened leaves no names and no
    // sheets, with sheetsChanged still sent.
    m_entry = entry;
    m_sheets.clear();
    setNames({});
    // One reading gives the worksheet list and the first worksheet's names.
    const XlsWorkbook::BookResult book = XlsWorkbook::readBook(m_library.pathOf(entry));
    if (book.error) {
        emit sheetsChanged();
        return WorkbookFailure{WorkbookFailure::Stage::Workbook, *book.error};
    }
    m_sheets = book.sheets;
    emit sheetsChanged();
    // A workbook with no worksheets counts as a success with no names.
    if (m_sheets.isEmpty())
        return std::nullopt;
    return takeSheet(book.firstSheet, shuffle);
}

std::optional<NameImport::WorkbookFailure> NameImport::readWorksheet(const QString &sheet, bool shuffle)
{
    setNames({});
    return takeSheet(XlsWorkbook::readNames(m_library.pathOf(m_entry), sheet), shuffle);
}

std::optional<NameImport::WorkbookFailure> NameImport::takeSheet(const XlsWorkbook::NamesResult &result, bool shuffle)
{
    if (result.error) {
        // The names read before the failure stay, as they do when names are added one by one.
        if (!shuffle)
            setNames(result.names);
        return WorkbookFailure{WorkbookFailure::Stage::Worksheet, *result.error};
    }
    setNames(shuffle ? NameLibrary::shuffled(result.names, m_random) : result.names);
    return std::nullopt;
}
