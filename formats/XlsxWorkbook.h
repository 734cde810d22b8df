#pragma once

#include "BiffWorkbook.h"
#include "OfficeZip.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The ".xlsx" (Office Open XML) workbooks of the name files, read as an ".xls" is: the worksheet
// names (chart sheets not listed), and the texts of column A of one worksheet, blank cells skipped,
// numbers in their usual text form, dates as the ".xls" reader shows them, booleans as 1 or 0,
// error values as their text ("#DIV/0!"); a formula cell gives the result saved with it.
//
// The zip container is bounded by OfficeZip; the XML by OfficeXml::Walker. The shared-strings
// table holds at most maxSharedStrings() strings, and column A at most maxRows() cells.
class XlsxWorkbook
{
public:
    using Error = BiffWorkbook::Error;
    using Column = BiffWorkbook::Column;

    static constexpr qsizetype maxSharedStrings() { return 2 * 1024 * 1024; }
    static constexpr qsizetype maxRows() { return 1048576; }

    static XlsxWorkbook fromBytes(const QByteArray &fileBytes);
    // The package's parts by name ("xl/workbook.xml", …), as they would come out of the zip file.
    static XlsxWorkbook fromParts(const QHash<QString, QByteArray> &parts);
    ~XlsxWorkbook();
    XlsxWorkbook(XlsxWorkbook &&) noexcept;
    XlsxWorkbook &operator=(XlsxWorkbook &&) noexcept;

    Error error() const { return m_error; }
    const QStringList &sheetNames() const { return m_sheetNames; }
    Column columnA(qsizetype index) const;

private:
    XlsxWorkbook();
    void readWorkbook();
    void readStyles(const QString &stylesPart);
    Error readSharedStrings(QList<QString> *strings) const;
    QString numberText(int style, double value) const;
    QByteArray part(const QString &name, OfficeZip::Error *error) const;

    // A part's bytes; on failure empty, with the zip reader's error.
    std::function<QByteArray(const QString &name, int *zipError)> m_part;
    Error m_error = Error::None;
    QStringList m_sheetNames;
    QStringList m_sheetParts; // parallel to m_sheetNames
    QString m_sharedStringsPart;
    bool m_date1904 = false;
    QList<int> m_styleKinds; // the date kind of each cell style's number format
};
