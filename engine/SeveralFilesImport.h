#pragma once

#include "XlsWorkbook.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class NameLibrary;

// What the several-files import gathers from the name library before the hand-over: the tagged
// entries (file name + "|" + name) of every ticked file, in the order they were added, and the
// worksheets of the workbook whose sheet chooser is shown. It never shuffles.
class SeveralFilesImport : public QObject
{
    Q_OBJECT

public:
    explicit SeveralFilesImport(NameLibrary &library, QObject *parent = nullptr);
    ~SeveralFilesImport() override;

    NameLibrary &library() { return m_library; }
    const QStringList &entries() const { return m_entries; }
    const QStringList &sheets() const { return m_sheets; }
    // The workbook whose worksheets sheets() lists.
    const QString &workbook() const { return m_workbook; }

    void clear();
    // Adds a text file's names; the reason when it could not be read (nothing is added).
    std::optional<QString> addTextFile(const QString &file);
    // Lists a workbook's worksheets; its names come with addWorksheet().
    std::optional<XlsWorkbook::Error> openWorkbook(const QString &file);
    // Adds the names of a worksheet of the open workbook; those read before a failure stay, as
    // they would have been added one by one.
    std::optional<XlsWorkbook::Error> addWorksheet(const QString &sheet);

    // file name + "|" + name.
    static QString tagged(const QString &file, const QString &name);

signals:
    void entriesChanged();
    void sheetsChanged();

private:
    void append(const QString &file, const QStringList &names);

    NameLibrary &m_library;
    QStringList m_entries;
    QStringList m_sheets;
    QString m_workbook;
};
