#pragma once

#include "QuestionBank.h"

#include <QObject>
#include <QString>
#include <QStringList>

class LibraryFolder;

// The question bank ("题目文件") and what the question import read from it before the hand-over:
// the records of one document, their numbers (the draw's candidates) and the document's name.
// A document that is refused leaves the previous reading as it was.
class QuestionImport : public QObject
{
    Q_OBJECT

public:
    explicit QuestionImport(const QString &bankFolder, QObject *parent = nullptr);
    ~QuestionImport() override;

    LibraryFolder &bank() { return *m_bank; }
    const QStringList &records() const { return m_records; }
    const QStringList &numbers() const { return m_numbers; }
    const QString &entry() const { return m_entry; }

    void clear();
    // Reads a document of the bank; on success its records replace the reading.
    QuestionBank::ReadResult read(const QString &entry, const QuestionBank::Progress &progress = {});

    // The bank's documents: extensions "doc" and "docx", by file name.
    static QStringList bankFiles(const QString &folder);
    // A title for a new document that names a file inside the bank and nothing else.
    static bool acceptableTitle(const QString &title);

signals:
    void questionsChanged();

private:
    LibraryFolder *m_bank = nullptr;
    QString m_entry;
    QStringList m_records;
    QStringList m_numbers;
};
