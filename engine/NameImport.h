#pragma once

#include "XlsWorkbook.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class NameLibrary;
class RandomSource;

// What the name import reads from the library before it is handed over: the names of one file
// (a text file, or one worksheet of a workbook), the workbook's worksheets and the file's name.
// A text file that cannot be read changes nothing; a worksheet that fails halfway keeps the
// names read before the failure, unless they were to be shuffled.
class NameImport : public QObject
{
    Q_OBJECT

public:
    NameImport(NameLibrary &library, RandomSource &random, QObject *parent = nullptr);
    ~NameImport() override;

    NameLibrary &library() { return m_library; }
    const QStringList &names() const { return m_names; }
    // The worksheets of the workbook read last; empty after a text file.
    const QStringList &sheets() const { return m_sheets; }
    // The library entry the names came from.
    const QString &entry() const { return m_entry; }

    // Forgets the reading.
    void clear();
    // Reads a text entry; the reason when it could not be read.
    std::optional<QString> readText(const QString &entry, bool shuffle);

    // Where reading a workbook stopped.
    struct WorkbookFailure
    {
        enum class Stage
        {
            Workbook, // the file itself: no worksheet list
            Worksheet, // the names of a worksheet
        };
        Stage stage = Stage::Workbook;
        XlsWorkbook::Error error;
    };
    // Lists the workbook's worksheets and reads the first one.
    std::optional<WorkbookFailure> readWorkbook(const QString &entry, bool shuffle);
    // Reads another worksheet of the same workbook.
    std::optional<WorkbookFailure> readWorksheet(const QString &sheet, bool shuffle);

signals:
    void namesChanged();
    void sheetsChanged();

private:
    std::optional<WorkbookFailure> takeSheet(const XlsWorkbook::NamesResult &result, bool shuffle);
    void setNames(const QStringList &names);

    NameLibrary &m_library;
    RandomSource &m_random;
    QString m_entry;
    QStringList m_names;
    QStringList m_sheets;
};
