#include "OfficeZip.h"

#include "ProgramModule.h"
#include "ZipFunctions.h"

#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>

namespace {
Q_LOGGING_CATEGORY(lcZip, "velmora.zip")

// libzip's calls, from the module opened the first time a container is read; null without it.
const ZipFunctions *zipFunctions()
{
    static const ZipFunctions *const functions = [] {
        const auto entry =
            reinterpret_cast<ZipFunctionsEntry>(ProgramModule::resolve(QStringLiteral("velmora_zip"), kZipFunctions));
        if (!entry)
            qCWarning(lcZip, "the zip module (libzip) cannot be opened; .xlsx and .docx files cannot be read");
        return entry ? entry() : nullptr;
    }();
    return functions;
}
} // namespace

void OfficeZip::Closer::operator()(zip *archive) const
{
    // Only an archive libzip opened gets here, so its module is open.
    zipFunctions()->discard(archive);
}

OfficeZip::OfficeZip(const QByteArray &bytes)
    : m_bytes(bytes)
{
    if (!looksLikeZip(m_bytes)) {
        m_error = Error::NotZip;
        return;
    }
    m_zip = zipFunctions();
    if (!m_zip) {
        m_error = Error::NoReader;
        return;
    }
    const ZipFunctions &z = *m_zip;
    zip_error_t error;
    z.errorInit(&error);
    zip_source_t *source = z.sourceBufferCreate(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (!source) {
        z.errorFini(&error);
        m_error = Error::Damaged;
        return;
    }
    // ZIP_CHECKCONS also compares the local headers with the directory: a file whose two copies
    // disagree is damaged (or made to fool one reader but not another).
    zip_t *archive = z.openFromSource(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        z.sourceFree(source);
        m_error = z.errorCodeZip(&error) == ZIP_ER_NOZIP ? Error::NotZip : Error::Damaged;
        z.errorFini(&error);
        return;
    }
    z.errorFini(&error);
    m_archive.reset(archive);
    if (z.getNumEntries(archive, 0) > maxParts())
        m_error = Error::TooLarge;
}

OfficeZip::~OfficeZip() = default;

bool OfficeZip::looksLikeZip(const QByteArray &bytes)
{
    return bytes.startsWith("PK\x03\x04");
}

QString OfficeZip::resolve(const QString &baseFolder, const QString &target)
{
    QStringList parts;
    if (!target.startsWith(u'/'))
        parts = baseFolder.split(u'/', Qt::SkipEmptyParts);
    const QStringList steps = target.split(u'/', Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        if (step == u".")
            continue;
        if (step == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(step);
    }
    return parts.join(u'/');
}

qint64 OfficeZip::locate(const QString &name) const
{
    if (!m_archive || m_error != Error::None)
        return -1;
    // Part names of the package are case-insensitive.
    return m_zip->nameLocate(m_archive.get(), name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
}

bool OfficeZip::contains(const QString &part) const
{
    return locate(part) >= 0;
}

QByteArray OfficeZip::part(const QString &name, Error *error)
{
    *error = m_error;
    if (m_error != Error::None)
        return {};
    const qint64 index = locate(name);
    if (index < 0) {
        *error = Error::NoSuchPart;
        return {};
    }
    const ZipFunctions &z = *m_zip;
    zip_stat_t stat;
    z.statInit(&stat);
    if (z.statIndex(m_archive.get(), zip_uint64_t(index), 0, &stat) != 0) {
        *error = Error::Damaged;
        return {};
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        *error = Error::Encrypted;
        return {};
    }
    const qint64 limit = std::min(maxPartSize(), m_budget);
    // The size in the directory is only a hint: a part that says it is small may still inflate
    // without end, so the reading itself stops at the limit.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(limit)) {
        *error = Error::TooLarge;
        return {};
    }
    zip_file_t *file = z.fopenIndex(m_archive.get(), zip_uint64_t(index), 0);
    if (!file) {
        const int code = z.errorCodeZip(z.getError(m_archive.get()));
        *error = (code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD)
            ? Error::Encrypted
            : Error::Damaged;
        return {};
    }
    QByteArray bytes;
    constexpr qint64 kChunk = 64 * 1024;
    for (;;) {
        const qint64 room = limit + 1 - bytes.size();
        const qint64 want = std::min(kChunk, room);
        if (want <= 0) {
            *error = Error::TooLarge;
            break;
        }
        const qsizetype at = bytes.size();
        // Doubling keeps a large part from being copied over and over as it grows.
        if (bytes.capacity() < at + want)
            bytes.reserve(qsizetype(std::min(limit + 1, std::max<qint64>(at + want, 2 * bytes.capacity()))));
        bytes.resize(at + want);
        const zip_int64_t got = z.fread(file, bytes.data() + at, zip_uint64_t(want));
        if (got < 0) {
            *error = Error::Damaged;
            break;
        }
        bytes.resize(at + got);
        if (got == 0)
            break;
        if (bytes.size() > limit) {
            *error = Error::TooLarge;
            break;
        }
    }
    z.fclose(file);
    if (*error != Error::None)
        return {};
    m_budget -= bytes.size();
    return bytes;
}
