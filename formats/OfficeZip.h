#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

struct zip;
struct ZipFunctions;

// The zip container of Office Open XML files (".xlsx", ".docx"), read from memory through libzip
// (opened with the first container read).
// Every part is distrusted: a part is read only up to maxPartSize(), and all parts read from one
// container together only up to maxTotalSize(), whatever the sizes in the directory claim, so a
// small file that inflates to gigabytes ends in TooLarge instead of filling the memory.
class OfficeZip
{
public:
    enum class Error
    {
        None,
        NotZip, // not a zip file at all
        Damaged, // a damaged directory, a damaged part (bad data, bad checksum)
        Encrypted, // a part is encrypted
        TooLarge, // a part or the parts together inflate beyond the limits
        NoSuchPart,
        NoReader, // libzip is not installed
    };

    static constexpr qint64 maxPartSize() { return qint64(64) * 1024 * 1024; }
    static constexpr qint64 maxTotalSize() { return qint64(256) * 1024 * 1024; }
    static constexpr qint64 maxParts() { return 65536; }

    explicit OfficeZip(const QByteArray &bytes);
    ~OfficeZip();
    OfficeZip(const OfficeZip &) = delete;
    OfficeZip &operator=(const OfficeZip &) = delete;

    // Whether the directory could be read.
    Error error() const { return m_error; }
    bool contains(const QString &part) const;
    // The part's bytes; on failure, std::nullopt-like empty result with *error set.
    QByteArray part(const QString &name, Error *error);

    // Starts with the local-header signature every zip file begins with.
    static bool looksLikeZip(const QByteArray &bytes);
    // "xl/worksheets/sheet1.xml" from the folder of the part that names it and the target as written
    // there ("../worksheets/sheet1.xml", "/xl/worksheets/sheet1.xml", "worksheets/sheet1.xml").
    static QString resolve(const QString &baseFolder, const QString &target);

private:
    qint64 locate(const QString &name) const;

    QByteArray m_bytes; // libzip reads from it: it lives as long as the archive
    const ZipFunctions *m_zip = nullptr; // libzip's calls; null until a container is opened
    struct Closer
    {
        void operator()(zip *archive) const;
    };
    std::unique_ptr<zip, Closer> m_archive;
    Error m_error = Error::None;
    qint64 m_budget = maxTotalSize();
};
