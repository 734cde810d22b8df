#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The BIFF8 (Excel 97-2003) and BIFF5 (Excel 5/95) records of an ".xls" workbook, read for
// name files only: the worksheet names, and the cell texts of column A of one worksheet.
//
// Everything in the file is distrusted. Record lengths are checked against the stream, string
// lengths against the bytes left, counts in the file are never used to size anything, and every
// pass is one walk over the stream, so a damaged workbook gives an error (with whatever could be
// read before the damage) and never a crash, a hang or a runaway allocation.
class BiffWorkbook
{
public:
    enum class Error
    {
        None,
        CannotOpen, // the file could not be read
        TooLarge, // too large to be read into memory
        NotWorkbook, // not a compound file, or no BIFF5/BIFF8 workbook stream in it
        ContainerDamaged, // the compound-file structure is damaged
        StreamDamaged, // the workbook stream's sectors are damaged
        Encrypted, // password-protected: the records are encrypted
        UnknownCharset, // BIFF5 text in a code page that cannot be decoded here
        Damaged, // the records themselves are damaged
        NoSuchSheet, // columnA() was asked for a sheet the workbook does not list
    };

    struct Column
    {
        // The texts of the cells that hold more than ASCII spaces, top to bottom, untrimmed; on
        // error, those read before it. Numbers in their usual text form or as dates, booleans as 1
        // or 0, error values as their text ("#DIV/0!"); a formula cell gives the result saved with it.
        QStringList texts;
        Error error = Error::None;
    };

    static BiffWorkbook fromFile(const QString &path);
    // The whole file's bytes (a compound file).
    static BiffWorkbook fromBytes(const QByteArray &fileBytes);
    // The workbook stream alone, as taken out of the compound file.
    static BiffWorkbook fromWorkbookStream(const QByteArray &stream);

    // Whether the workbook part could be read; if not, sheetNames() holds those read before the
    // failure and columnA() gives the same error.
    Error error() const { return m_error; }
    // The worksheets in workbook order. Chart sheets and macro sheets are not listed: they have
    // no cells to read names from.
    const QStringList &sheetNames() const { return m_sheetNames; }
    // Column A of the worksheet at `index` in sheetNames().
    Column columnA(qsizetype index) const;

    // The text form of a numeric cell: integers without a decimal point, others with up to 15
    // significant digits.
    static QString numberText(double value);
    // What a number format code shows: 0 a plain number, 1 a date, 2 a time, 3 a date and a time.
    static int formatKind(const QString &code);
    // The text of a numeric cell shown in a format of that kind ("2026-01-05", "09:03:00").
    static QString cellText(double value, int formatKind, bool date1904);

private:
    enum class DateKind : quint8
    {
        None,
        Date,
        Time,
        DateTime
    };
    struct Sheet
    {
        quint32 offset = 0; // of its BOF record in the stream
    };

    BiffWorkbook() = default;
    explicit BiffWorkbook(Error error)
        : m_error(error)
    { }
    void readGlobals();
    QString decode8Bit(QByteArrayView bytes) const;
    QString numberCellText(quint16 xf, double value) const;

    Error m_error = Error::None;
    QByteArray m_stream;
    bool m_biff8 = true;
    int m_codePage = 1252;
    bool m_date1904 = false;
    qsizetype m_sstOffset = -1; // of the SST record, when there is one
    QList<quint16> m_xfFormats; // the number format of each XF record, in order
    QHash<quint16, DateKind> m_formats; // what each FORMAT record of the workbook shows
    QStringList m_sheetNames;
    QList<Sheet> m_sheets; // parallel to m_sheetNames
};
