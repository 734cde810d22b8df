/*
 * Owns the question bank folder and keeps the last document read from it successfully: its entry
 * name, records and numbers. The constructor creates the LibraryFolder as a child object that
 * lists files through bankFiles() and replaces a file of the same name. read() resolves the entry
 * to a path through the bank and copies the result only when the outcome is Read, emitting
 * questionsChanged(). A refused document leaves the previous reading in place, and clear() empties
 * all three values.
 */
#include "QuestionImport.h"

#include "LibraryFolder.h"

#include <QDir>
#include <QFileInfo>

QuestionImport::QuestionImport(const QString &bankFolder, QObject *parent)
    : QObject(parent)
    , m_bank(new LibraryFolder(bankFolder, &QuestionImport::bankFiles, LibraryFolder::SameName::Replace, this))
{ }

QuestionImport::~QuestionImport() = default;

QStringList QuestionImport::bankFiles(const QString &folder)
{
    QStringList out;
    // Only regular files, sorted by name. The suffix is what follows the last dot, so "a.DOCX" is
    // listed and "a.doc.bak" is not.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString suffix = entry.suffix();
        if (suffix.compare(QStringLiteral("doc"), Qt::CaseInsensitive) == 0
            || suffix.compare(QStringLiteral("docx"), Qt::CaseInsensitive) == 0)
            out.append(entry.fileName());
    }
    return out;
}

bool QuestionImport::acceptableTitle(const QString &title)
{
    // Refuses names that are blank or name the folder itself or its parent.
    if (title.trimmed().isEmpty() || title == QStringLiteral(".") || title == QStringLiteral(".."))
        return false;
    for (const QChar c : title) {
        // Control characters and the characters Windows forbids are refused, so "1/2" cannot reach
        // into another folder.
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

void QuestionImport::clear()
{
    m_entry.clear();
    m_records.clear();
    m_numbers.clear();
    emit questionsChanged();
}

QuestionBank::ReadResult QuestionImport::read(const QString &entry, const QuestionBank::Progress &progress)
{
    QuestionBank::ReadResult result = QuestionBank::read(m_bank->pathOf(entry), progress);
    if (result.outcome == QuestionBank::Outcome::Read) {
        m_entry = entry;
        m_records = result.records;
        m_numbers = result.numbers;
        emit questionsChanged();
    }
    return result;
}
