/*
 * Checks CompoundFile against fixture documents and against copies of bank.doc with chosen header,
 * FAT or directory fields overwritten. Intact files must list their streams and read each one to
 * its recorded size, from both the regular stream and the mini stream. Files of other kinds must
 * fail with the matching error, which stream() repeats. Damage to the container must make the
 * whole file invalid. Damage to one stream's entry or chain must leave the file valid, fail only
 * that stream with BadStream, and keep other streams readable.
 */
#include "CompoundFile.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

namespace {
QString fixture(const char *name)
{
    // The test data directory comes from a string-literal macro.
    return QStringLiteral(VELMORA_TEST_DATA "/") + QString::fromUtf8(name);
}

QByteArray fileBytes(const char *name)
{
    QFile file(fixture(name));
    // Returns an empty array when the file cannot be opened.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

quint32 u32At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

void setU32(QByteArray &bytes, qsizetype offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

// Offset of the directory entry whose name is `name` (the directory is in 512-byte sectors here).
qsizetype directoryEntry(const QByteArray &bytes, const QString &name)
{
    // Builds the UTF-16LE name with its NUL terminator, the form in which names sit inside
    // directory entries.
    QByteArray utf16;
    for (QChar c : name) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    utf16.append(2, '\0');
    for (qsizetype at = bytes.indexOf(utf16); at >= 0; at = bytes.indexOf(utf16, at + 1)) {
        // Only a match on a 128-byte boundary after the 512-byte header starts an entry; matches
        // elsewhere, such as inside stream data, are skipped.
        if ((at - 512) % 128 == 0)
            return at;
    }
    return -1;
}

// The FAT entry of sector `s` (only the first FAT sector, enough for these small files).
qsizetype fatEntry(const QByteArray &bytes, quint32 s)
{
    // Sector N starts at 512 + N × 512, and the header field at 0x4C names the first FAT sector,
    // whose 128 four-byte entries cover sectors 0 to 127. For example, a FAT in sector 5 and s = 3
    // give 512 + 2560 + 12 = 3084.
    return 512 + qsizetype(u32At(bytes, 0x4C)) * 512 + qsizetype(s) * 4;
}
} // namespace

class TestCompoundFile : public QObject
{
    Q_OBJECT

private slots:
    void listsEntries_data();
    void listsEntries();
    void readsRegularAndMiniStreams();
    void streamNamesIgnoreCase();
    void fromFileMatchesFromBytes();
    void refusesOtherFiles_data();
    void refusesOtherFiles();
    void damagedContainers_data();
    void damagedContainers();
    void damagedStreams_data();
    void damagedStreams();
};

void TestCompoundFile::listsEntries_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("streams");
    QTest::addRow("Word 97 document") << fixture("bank.doc")
                                      << QStringList{QStringLiteral("WordDocument"), QStringLiteral("1Table")};
    QTest::addRow("Excel workbook") << fixture("names.xls") << QStringList{QStringLiteral("Workbook")};
}

void TestCompoundFile::listsEntries()
{
    QFETCH(QString, file);
    QFETCH(QStringList, streams);
    const CompoundFile compound = CompoundFile::fromFile(file);
    QVERIFY(compound.isValid());
    QStringList paths;
    for (const CompoundFile::Entry &entry : compound.entries())
        paths.append(entry.path);
    for (const QString &stream : streams) {
        // On failure the message lists every path that was found.
        QVERIFY2(paths.contains(stream), qPrintable(paths.join(u',')));
        QVERIFY(compound.hasStream(stream));
    }
}

void TestCompoundFile::readsRegularAndMiniStreams()
{
    const CompoundFile compound = CompoundFile::fromFile(fixture("bank.doc"));
    QVERIFY(compound.isValid());
    bool sawMini = false;
    bool sawRegular = false;
    for (const CompoundFile::Entry &entry : compound.entries()) {
        if (entry.isStorage)
            continue;
        // Starting from Corrupt proves that stream() writes None on success instead of leaving the
        // value alone.
        CompoundFile::Error error = CompoundFile::Error::Corrupt;
        const std::optional<QByteArray> bytes = compound.stream(entry.path, &error);
        QVERIFY2(bytes, qPrintable(entry.path));
        QCOMPARE(error, CompoundFile::Error::None);
        // The full recorded size must come back. Entries under 4096 bytes live in the mini stream,
        // so sawMini and sawRegular show that both read paths ran.
        QCOMPARE(quint64(bytes->size()), entry.size);
        (entry.size < 4096 ? sawMini : sawRegular) = true;
    }
    QVERIFY(sawMini);
    QVERIFY(sawRegular);
    // The Word document stream opens with the FIB's magic number.
    const QByteArray word = *compound.stream(u"WordDocument");
    QCOMPARE(qFromLittleEndian<quint16>(word.constData()), quint16(0xA5EC));
    // A summary stream kept in the mini stream opens with its byte-order mark.
    const std::optional<QByteArray> summary = compound.stream(u"\x05SummaryInformation");
    QVERIFY(summary);
    QCOMPARE(qFromLittleEndian<quint16>(summary->constData()), quint16(0xFFFE));
}

void TestCompoundFile::streamNamesIgnoreCase()
{
    const CompoundFile compound = CompoundFile::fromFile(fixture("names.xls"));
    // The stream is named Workbook; the lowercase name still finds it, while a mere part of the
    // name does not.
    QVERIFY(compound.stream(u"workbook"));
    // Starting from None proves that the failed lookup writes NoSuchStream.
    CompoundFile::Error error = CompoundFile::Error::None;
    QVERIFY(!compound.stream(u"Book", &error));
    QCOMPARE(error, CompoundFile::Error::NoSuchStream);
}

void TestCompoundFile::fromFileMatchesFromBytes()
{
    const CompoundFile a = CompoundFile::fromFile(fixture("bank.doc"));
    const CompoundFile b = CompoundFile::fromBytes(fileBytes("bank.doc"));
    QCOMPARE(a.entries().size(), b.entries().size());
    QCOMPARE(a.stream(u"1Table"), b.stream(u"1Table"));
}

void TestCompoundFile::refusesOtherFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<CompoundFile::Error>("error");
    QTest::addRow("RTF under a .doc name") << fixture("bank-rtf.doc") << CompoundFile::Error::NotCompoundFile;
    QTest::addRow("text") << fixture("names-utf8.txt") << CompoundFile::Error::NotCompoundFile;
    QTest::addRow("missing") << fixture("missing.doc") << CompoundFile::Error::CannotOpen;
    QTest::addRow("half a document") << fixture("bank-corrupt.doc") << CompoundFile::Error::Corrupt;
}

void TestCompoundFile::refusesOtherFiles()
{
    QFETCH(QString, file);
    QFETCH(CompoundFile::Error, error);
    const CompoundFile compound = CompoundFile::fromFile(file);
    QCOMPARE(compound.error(), error);
    // Each error tried here, failures included, has a non-empty text.
    QVERIFY(!CompoundFile::errorText(error).isEmpty());
    QVERIFY(compound.entries().isEmpty());
    // stream() on a failed container reports the container's own error, not NoSuchStream.
    CompoundFile::Error streamError = CompoundFile::Error::None;
    QVERIFY(!compound.stream(u"WordDocument", &streamError));
    QCOMPARE(streamError, error);
}

void TestCompoundFile::damagedContainers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = fileBytes("bank.doc");
    // Header field 0x30 holds the directory's first sector.
    const quint32 directory = u32At(good, 0x30);

    QByteArray selfLoop = good;
    // The directory's first FAT entry now points back at the same sector, so its chain never ends.
    setU32(selfLoop, fatEntry(good, directory), directory);
    QTest::addRow("directory chain loops on itself") << selfLoop;

    QByteArray outside = good;
    // Sector 0x00FFFFFF starts far past the end of this file.
    setU32(outside, 0x30, 0x00FFFFFF);
    QTest::addRow("directory outside the file") << outside;

    QByteArray manyFats = good;
    // Header field 0x2C holds the FAT sector count.
    setU32(manyFats, 0x2C, 0x7FFFFFFF);
    QTest::addRow("absurd FAT sector count") << manyFats;

    // More FAT sectors than the header lists, so the DIFAT chain is followed.
    QByteArray difatLoop = good + QByteArray(200 * 512, '\0');
    // 150 FAT sectors exceed the header's own list, so the reader must go to the DIFAT, whose
    // first sector (0x44) is set to 0. The 200 padding sectors give the file room for that many
    // FAT sectors.
    setU32(difatLoop, 0x2C, 150);
    setU32(difatLoop, 0x44, 0);
    setU32(difatLoop, 512 + 508, 0); // sector 0 names itself as the next DIFAT sector
    QTest::addRow("DIFAT chain loops") << difatLoop;

    QByteArray badShift = good;
    // Byte 0x1E is the sector shift, and 30 asks for sectors far larger than the whole file.
    badShift[0x1E] = 30;
    QTest::addRow("sector size 2^30") << badShift;

    // These are truncations: the header alone with no sectors behind it, and just the 8-byte
    // signature.
    QTest::addRow("header only") << good.left(512);
    QTest::addRow("signature only") << good.left(8);
}

void TestCompoundFile::damagedContainers()
{
    QFETCH(QByteArray, bytes);
    const CompoundFile compound = CompoundFile::fromBytes(bytes);
    QVERIFY(!compound.isValid());
    // Either refusal passes; the test does not pin down which check trips.
    QVERIFY(compound.error() == CompoundFile::Error::Corrupt
            || compound.error() == CompoundFile::Error::NotCompoundFile);
}

void TestCompoundFile::damagedStreams_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("stream");
    const QByteArray good = fileBytes("bank.doc");
    // Finds two directory entries by name within their 128-byte slots.
    const qsizetype word = directoryEntry(good, QStringLiteral("WordDocument"));
    const qsizetype compObj = directoryEntry(good,
                                             QStringLiteral("\x01"
                                                            "CompObj"));
    // Without both entries, the offsets below would patch the wrong bytes.
    QVERIFY(word > 0 && compObj > 0);

    QByteArray huge = good;
    // Entry offset 0x78 holds the stream size, and 0x74 holds its first sector.
    setU32(huge, word + 0x78, 0xFFFFFFF0);
    QTest::addRow("size beyond the file") << huge << QStringLiteral("WordDocument");

    QByteArray startOutside = good;
    setU32(startOutside, word + 0x74, 0x00FFFFFF);
    QTest::addRow("first sector outside the file") << startOutside << QStringLiteral("WordDocument");

    QByteArray loop = good;
    const quint32 start = u32At(good, word + 0x74);
    // WordDocument's first FAT entry now points at its own sector, which loops the chain.
    setU32(loop, fatEntry(good, start), start);
    QTest::addRow("chain loops") << loop << QStringLiteral("WordDocument");

    QByteArray shortChain = good;
    // 0xFFFFFFFE ends the chain after one sector, which is shorter than the stream's size.
    setU32(shortChain, fatEntry(good, start), 0xFFFFFFFE);
    QTest::addRow("chain shorter than the size") << shortChain << QStringLiteral("WordDocument");

    QByteArray miniOutside = good;
    // The start sector of \x01CompObj is read as a mini sector, so an out-of-range value must fail
    // that stream alone.
    setU32(miniOutside, compObj + 0x74, 0x00FFFFFF);
    QTest::addRow("mini stream sector outside") << miniOutside
                                                << QStringLiteral("\x01"
                                                                  "CompObj");
}

void TestCompoundFile::damagedStreams()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, stream);
    const CompoundFile compound = CompoundFile::fromBytes(bytes);
    // Stream damage leaves the container valid.
    QVERIFY(compound.isValid());
    CompoundFile::Error error = CompoundFile::Error::None;
    QVERIFY(!compound.stream(stream, &error));
    QCOMPARE(error, CompoundFile::Error::BadStream);
    // The other streams are still there.
    QVERIFY(compound.stream(u"1Table"));
}

QTEST_GUILESS_MAIN(TestCompoundFile)
#include "tst_compoundfile.moc"
