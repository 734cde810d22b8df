#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The OLE2 compound-file container of Office 97-2003 documents and workbooks (".doc", ".xls"):
// a small file system of storages and streams inside one file. Read-only, whole file in memory.
//
// Everything inside the file is distrusted: sector chains may loop or leave the file, sizes may
// be absurd, the directory tree may be cyclic. No allocation is larger than the file itself, and
// nothing recurses, so a damaged file gives an error and never a crash or a runaway.
class CompoundFile
{
public:
    enum class Error
    {
        None,
        CannotOpen, // the file could not be read
        TooLarge, // larger than maxFileSize()
        NotCompoundFile, // no compound-file signature: some other kind of file
        Corrupt, // the container itself is damaged
        NoSuchStream, // stream() was asked for a name the file does not hold
        BadStream, // the stream's sectors are damaged
    };

    struct Entry
    {
        QString path; // storage names and the entry's own name joined by "/", e.g. "ObjectPool/_1/Ole"
        bool isStorage = false;
        quint64 size = 0; // streams only
    };

    // Files above this size are refused rather than read into memory.
    static constexpr qint64 maxFileSize() { return qint64(512) * 1024 * 1024; }

    static CompoundFile fromFile(const QString &path);
    static CompoundFile fromBytes(const QByteArray &bytes);

    bool isValid() const { return m_error == Error::None; }
    Error error() const { return m_error; }
    static QString errorText(Error error); // for the operator

    // Every storage and stream below the root, parents before their children.
    const QList<Entry> &entries() const { return m_entries; }
    bool hasStream(QStringView path) const;
    // The stream's bytes; `path` as in Entry::path, compared without regard to case as the
    // format asks. On failure the reason goes to *error.
    std::optional<QByteArray> stream(QStringView path, Error *error = nullptr) const;

private:
    struct DirEntry
    {
        int type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };

    explicit CompoundFile(Error error)
        : m_error(error)
    { }
    CompoundFile() = default;
    bool parse();
    bool readFat();
    bool readDirectory(const QList<quint32> &directoryChain);
    bool readMiniStream(const DirEntry &root);
    // The sectors of a chain, in order; empty with *ok false when it leaves the file, loops or
    // exceeds `maxSectors`.
    QList<quint32> chain(quint32 start, const QList<quint32> &table, qsizetype maxSectors, bool *ok) const;
    std::optional<QByteArray> readChain(quint32 start, quint64 size) const;
    std::optional<QByteArray> readMiniChain(quint32 start, quint64 size) const;
    const char *sector(quint32 index) const;

    Error m_error = Error::None;
    QByteArray m_data;
    int m_sectorShift = 9;
    int m_miniSectorShift = 6;
    quint32 m_miniCutoff = 4096;
    quint32 m_sectorCount = 0; // whole sectors present after the header
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QByteArray m_miniStream;
    bool m_miniStreamOk = true;
    QList<Entry> m_entries;
    QList<DirEntry> m_streams; // parallel to m_entries
};
