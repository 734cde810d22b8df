/*
 * Parses a compound file held wholly in memory and gives out its streams by path. parse() checks
 * the header, pads the data to whole sectors, gathers the FAT sectors from the header and the
 * DIFAT chain, then walks the directory chain into a flat list of entries with slash-separated
 * paths, and finally loads the mini FAT and the mini stream. stream() finds a path
 * case-insensitively and reads it either through the mini FAT or through the FAT, depending on its
 * size against the header's cutoff. Every walk over a chain or tree marks what it has visited, so
 * a loop ends in failure instead of hanging.
 */
#include "CompoundFile.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace {
constexpr quint32 kMaxRegularSector = 0xFFFFFFFA;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kHeaderSize = 512;
constexpr int kDirEntrySize = 128;
constexpr int kHeaderDifatCount = 109;

enum EntryType
{
    Unallocated = 0,
    Storage = 1,
    Stream = 2,
    Root = 5
};

quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

quint64 u64(const char *p)
{
    return qFromLittleEndian<quint64>(p);
}
} // namespace

// Reading at most maxFileSize() + 1 bytes means a file that grew after the size check is still
// caught as TooLarge by fromBytes().
CompoundFile CompoundFile::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CompoundFile(Error::CannotOpen);
    if (file.size() > maxFileSize())
        return CompoundFile(Error::TooLarge);
    const QByteArray bytes = file.read(maxFileSize() + 1);
    if (file.error() != QFileDevice::NoError)
        return CompoundFile(Error::CannotOpen);
    return fromBytes(bytes);
}

// When parse() fails, m_error keeps the reason it set, and the data and entry lists are emptied so
// the failed object holds none of the file.
CompoundFile CompoundFile::fromBytes(const QByteArray &bytes)
{
    if (bytes.size() > maxFileSize())
        return CompoundFile(Error::TooLarge);
    CompoundFile file;
    file.m_data = bytes;
    if (!file.parse()) {
        file.m_data.clear();
        file.m_entries.clear();
        file.m_streams.clear();
    }
    return file;
}

QString CompoundFile::errorText(Error error)
{
    switch (error) {
    case Error::None:
        return QString();
    case Error::CannotOpen:
        return QStringLiteral("无法读取文件");
    case Error::TooLarge:
        return QStringLiteral("文件太大");
    case Error::NotCompoundFile:
        return QStringLiteral("不是Office 97-2003格式的文件");
    case Error::Corrupt:
        return QStringLiteral("文件已损坏");
    case Error::NoSuchStream:
        return QStringLiteral("文件中缺少必需的数据流");
    case Error::BadStream:
        return QStringLiteral("文件中的数据流已损坏");
    }
    return QString();
}

bool CompoundFile::parse()
{
    static const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (m_data.size() < kHeaderSize || !m_data.startsWith(QByteArrayView(kSignature, 8))) {
        m_error = Error::NotCompoundFile;
        return false;
    }
    // Setting Corrupt first makes every later `return false` report damage; only the end of a full
    // parse resets it to None.
    m_error = Error::Corrupt;
    const char *header = m_data.constData();
    const quint16 majorVersion = u16(header + 0x1A);
    m_sectorShift = u16(header + 0x1E);
    m_miniSectorShift = u16(header + 0x20);
    // Only versions 3 and 4 pass, with sectors of 512 or 4096 bytes (shift 9 or 12) and mini
    // sectors of 64 bytes (shift 6).
    if (u16(header + 0x1C) != 0xFFFE || (majorVersion != 3 && majorVersion != 4)
        || (m_sectorShift != 9 && m_sectorShift != 12) || m_miniSectorShift != 6)
        return false;
    // The first sector-sized block is the header, and sector 0 begins right after it.
    const qsizetype sectorSize = qsizetype(1) << m_sectorShift;
    if (m_data.size() < sectorSize)
        return false;
    // Some writers leave the last sector short; what is missing reads as zeros.
    const qsizetype body = m_data.size() - sectorSize;
    // Rounds the body up to whole sectors: with 512-byte sectors and a 1600-byte file, the body is
    // 1088 bytes, giving (1088 + 511) >> 9 = 3 sectors, and the data is padded to 512 + 3 * 512 =
    // 2048 bytes.
    m_sectorCount = quint32((body + sectorSize - 1) >> m_sectorShift);
    m_data.resize(sectorSize + qsizetype(m_sectorCount) * sectorSize, '\0');
    // The resize may have moved the buffer, so the header pointer is taken again.
    header = m_data.constData();
    m_miniCutoff = u32(header + 0x38);

    if (!readFat())
        return false;

    bool ok = false;
    // The directory chain may be as long as the file has sectors; an empty chain leaves no root
    // entry to read.
    const QList<quint32> directoryChain = chain(u32(header + 0x30), m_fat, m_sectorCount, &ok);
    if (!ok || directoryChain.isEmpty())
        return false;
    if (!readDirectory(directoryChain))
        return false;

    const quint32 miniFatStart = u32(header + 0x3C);
    if (miniFatStart != kEndOfChain && miniFatStart != kFreeSector) {
        const QList<quint32> miniFatChain = chain(miniFatStart, m_fat, m_sectorCount, &ok);
        if (!ok)
            return false;
        // Each mini FAT sector holds sectorSize / 4 little-endian entries, appended in chain
        // order.
        m_miniFat.reserve(miniFatChain.size() * (sectorSize / 4));
        for (quint32 s : miniFatChain) {
            const char *p = sector(s);
            for (qsizetype i = 0; i < sectorSize; i += 4)
                m_miniFat.append(u32(p + i));
        }
    }
    m_error = Error::None;
    return true;
}

bool CompoundFile::readFat()
{
    const char *header = m_data.constData();
    const qsizetype sectorSize = qsizetype(1) << m_sectorShift;
    // A FAT sector describes sectorSize / 4 sectors, so more FAT sectors than the file has
    // sectors can only be damage.
    const quint32 fatCount = u32(header + 0x2C);
    if (fatCount > m_sectorCount)
        return false;
    QList<quint32> fatSectors;
    fatSectors.reserve(fatCount);
    // The header itself lists up to 109 FAT sector indices, starting at 0x4C.
    for (int i = 0; i < kHeaderDifatCount && quint32(fatSectors.size()) < fatCount; ++i)
        fatSectors.append(u32(header + 0x4C + 4 * i));

    quint32 difat = u32(header + 0x44);
    QByteArray seen(qsizetype(m_sectorCount), '\0');
    // Each DIFAT sector holds sectorSize / 4 - 1 FAT sector indices, and its last slot links to
    // the next DIFAT sector; an index outside the file or one already visited is damage.
    while (quint32(fatSectors.size()) < fatCount) {
        if (difat >= m_sectorCount || seen.at(difat))
            return false;
        seen[difat] = 1;
        const char *p = sector(difat);
        const qsizetype perSector = sectorSize / 4 - 1;
        for (qsizetype i = 0; i < perSector && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors.append(u32(p + 4 * i));
        difat = u32(p + 4 * perSector);
    }

    m_fat.reserve(fatSectors.size() * (sectorSize / 4));
    for (quint32 s : fatSectors) {
        // Checked here rather than in the loops above, since sector() itself does no bounds check.
        if (s >= m_sectorCount)
            return false;
        const char *p = sector(s);
        for (qsizetype i = 0; i < sectorSize; i += 4)
            m_fat.append(u32(p + i));
    }
    return true;
}

bool CompoundFile::readDirectory(const QList<quint32> &directoryChain)
{
    const qsizetype sectorSize = qsizetype(1) << m_sectorShift;
    const qsizetype perSector = sectorSize / kDirEntrySize;
    const qsizetype count = directoryChain.size() * perSector;
    // Maps directory entry id to its address: sector id / perSector of the chain, slot id %
    // perSector; callers keep id below count.
    auto entryAt = [&](qsizetype id) {
        return sector(directoryChain.at(id / perSector)) + (id % perSector) * kDirEntrySize;
    };
    const bool version3 = m_sectorShift == 9;
    auto sizeOf = [&](const char *p) {
        // Version 3 files may carry garbage in the upper half.
        const quint64 size = u64(p + 0x78);
        return version3 ? (size & 0xFFFFFFFFu) : size;
    };

    const char *root = entryAt(0);
    if (root[0x42] != Root)
        return false;
    DirEntry rootEntry{Root, u32(root + 0x74), sizeOf(root)};
    // A damaged mini stream does not fail the parse; it only makes readMiniChain() refuse the
    // small streams later.
    m_miniStreamOk = readMiniStream(rootEntry);

    // The tree of each storage is walked with an explicit stack; an entry reached twice ends
    // that branch, so cyclic trees cannot loop.
    struct Pending
    {
        quint32 id;
        QString parent;
        int depth;
    };
    // Real files nest storages a few levels deep; a deep chain of storages would only make the
    // paths grow with the square of its depth.
    constexpr int kMaxStorageDepth = 32;
    // The walk starts from the root's child at 0x4C; entry 0, the root, is marked seen so no link
    // can lead back to it.
    QList<Pending> stack{{u32(root + 0x4C), QString(), 0}};
    QByteArray seen(count, '\0');
    seen[0] = 1;
    while (!stack.isEmpty()) {
        const Pending item = stack.takeLast();
        if (item.id == kNoStream || item.id >= quint64(count) || seen.at(item.id))
            continue;
        seen[item.id] = 1;
        const char *p = entryAt(item.id);
        const int type = p[0x42];
        if (type != Storage && type != Stream)
            continue;
        // The name length at 0x40 is in bytes and includes the closing nul: 18 gives 8 characters,
        // and 0 gives -1, which the clamp turns into an empty name.
        int nameChars = u16(p + 0x40) / 2 - 1;
        nameChars = std::clamp(nameChars, 0, 31);
        QString name(nameChars, Qt::Uninitialized);
        for (int i = 0; i < nameChars; ++i)
            name[i] = QChar(u16(p + 2 * i));
        if (const qsizetype nul = name.indexOf(QChar(0)); nul >= 0)
            name.truncate(nul);
        const QString path = item.parent.isEmpty() ? name : item.parent + u'/' + name;
        // m_entries and m_streams are appended together, so index i in one matches index i in the
        // other, as stream() relies on.
        m_entries.append(Entry{path, type == Storage, type == Stream ? sizeOf(p) : 0});
        m_streams.append(DirEntry{type, u32(p + 0x74), type == Stream ? sizeOf(p) : 0});
        // The two links pushed with the same parent path and depth are siblings; only the third,
        // pushed for storages, descends with this entry's path.
        stack.append({u32(p + 0x48), item.parent, item.depth});
        stack.append({u32(p + 0x44), item.parent, item.depth});
        // Past the depth limit a storage is still listed, but nothing beneath it is.
        if (type == Storage && item.depth < kMaxStorageDepth)
            stack.append({u32(p + 0x4C), path, item.depth + 1});
    }
    return true;
}

bool CompoundFile::readMiniStream(const DirEntry &root)
{
    if (root.size == 0)
        return true;
    std::optional<QByteArray> bytes = readChain(root.start, root.size);
    if (!bytes)
        return false;
    m_miniStream = *bytes;
    return true;
}

const char *CompoundFile::sector(quint32 index) const
{
    // Adding 1 skips the header block; the caller must keep index below m_sectorCount.
    return m_data.constData() + ((qsizetype(index) + 1) << m_sectorShift);
}

QList<quint32> CompoundFile::chain(quint32 start, const QList<quint32> &table, qsizetype maxSectors, bool *ok) const
{
    *ok = false;
    QList<quint32> sectors;
    // Limiting s to both the table size and the sector count keeps table.at(s) and any later
    // sector(s) in range.
    const quint32 limit = quint32(std::min<qsizetype>(table.size(), m_sectorCount));
    QByteArray seen(qsizetype(limit), '\0');
    quint32 s = start;
    // Reaching maxSectors ends the walk with ok set even when the end-of-chain mark was not
    // reached; a free or reserved marker, an index out of range or a revisit fails it with an
    // empty list.
    while (s != kEndOfChain && sectors.size() < maxSectors) {
        if (s > kMaxRegularSector || s >= limit || seen.at(s))
            return {};
        seen[s] = 1;
        sectors.append(s);
        s = table.at(s);
    }
    *ok = true;
    return sectors;
}

std::optional<QByteArray> CompoundFile::readChain(quint32 start, quint64 size) const
{
    // A size beyond the whole file is refused before it can size the reserve below.
    if (size > quint64(m_data.size()))
        return std::nullopt;
    const qsizetype sectorSize = qsizetype(1) << m_sectorShift;
    // Rounds up to whole sectors: 1000 bytes with 512-byte sectors needs 2, and the result is cut
    // back to 1000.
    const qsizetype needed = qsizetype((size + quint64(sectorSize) - 1) >> m_sectorShift);
    bool ok = false;
    const QList<quint32> sectors = chain(start, m_fat, needed, &ok);
    // A chain that ends before covering the declared size is damage.
    if (!ok || sectors.size() < needed)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(needed * sectorSize);
    for (quint32 s : sectors)
        bytes.append(sector(s), sectorSize);
    bytes.truncate(qsizetype(size));
    return bytes;
}

std::optional<QByteArray> CompoundFile::readMiniChain(quint32 start, quint64 size) const
{
    if (!m_miniStreamOk || size > quint64(m_miniStream.size()))
        return std::nullopt;
    const qsizetype miniSize = qsizetype(1) << m_miniSectorShift;
    const qsizetype needed = qsizetype((size + quint64(miniSize) - 1) >> m_miniSectorShift);
    // The limit bounds both the mini FAT lookup and the offset into the mini stream, so s *
    // miniSize plus one mini sector always lies inside it.
    const quint32 limit = quint32(std::min<qsizetype>(m_miniFat.size(), m_miniStream.size() / miniSize));
    QByteArray seen(qsizetype(limit), '\0');
    QByteArray bytes;
    bytes.reserve(needed * miniSize);
    quint32 s = start;
    for (qsizetype i = 0; i < needed; ++i) {
        if (s >= limit || seen.at(s))
            return std::nullopt;
        seen[s] = 1;
        bytes.append(m_miniStream.constData() + qsizetype(s) * miniSize, miniSize);
        s = m_miniFat.at(s);
    }
    bytes.truncate(qsizetype(size));
    return bytes;
}

bool CompoundFile::hasStream(QStringView path) const
{
    for (const Entry &entry : m_entries) {
        // Storages never match, so a storage path gives false even when it exists.
        if (!entry.isStorage && path.compare(entry.path, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<QByteArray> CompoundFile::stream(QStringView path, Error *error) const
{
    auto fail = [error](Error why) -> std::optional<QByteArray> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!isValid())
        return fail(m_error);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).isStorage || path.compare(m_entries.at(i).path, Qt::CaseInsensitive) != 0)
            continue;
        const DirEntry &entry = m_streams.at(i);
        // An empty stream is returned without following any chain, so its start sector is never
        // checked.
        if (entry.size == 0)
            return QByteArray();
        // Streams smaller than the header's cutoff live in the mini stream; all others use regular
        // sectors.
        std::optional<QByteArray> bytes =
            entry.size < m_miniCutoff ? readMiniChain(entry.start, entry.size) : readChain(entry.start, entry.size);
        if (!bytes)
            return fail(Error::BadStream);
        if (error)
            *error = Error::None;
        return bytes;
    }
    return fail(Error::NoSuchStream);
}
