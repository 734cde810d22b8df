/*
 * Tests for the prize-draw core. PrizeFolder is checked for how it turns list entries into names
 * and photo paths, and for how it lists, reads, creates, imports and removes prize files.
 * PrizeDraw is checked for rolling, stopping and cancelling, and for the history line a stop
 * writes. PrizeShow is checked for its golden-egg mode and its name font, and PrizeProject for
 * saving and restoring the draw. Most tests build a Fixture: a temporary prize folder, a history
 * log on a pinned clock, and a seeded random source, all wired into one PrizeDraw.
 */
#include "Clock.h"
#include "HistoryLog.h"
#include "PrizeDraw.h"
#include "PrizeFolder.h"
#include "PrizeProject.h"
#include "PrizeShow.h"
#include "RandomSource.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Always reports the same moment, so the history file name and each line's time stamp are known in
// advance; linePrefix below is that moment as the log writes it.
class PinnedClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 1, 5), QTime(9, 3, 7)); }
};

// Creates the parent folders, then writes the bytes, one "x" by default. A failed open records a
// test failure and returns from this helper only, so the calling test keeps running.
void touch(const QString &path, const QByteArray &bytes = "x")
{
    // Makes nested paths such as "sub/a.jpg" possible in a single call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A prize folder with its history folder beside it, and a draw over them.
struct Fixture
{
    // Members start in declaration order, not initializer order. The order below puts dir before
    // the paths built from it, clock before history, and folder, random and history before draw.
    Fixture()
        : prizeDir(dir.filePath(QStringLiteral("奖品")))
        , history(dir.filePath(QStringLiteral("历史记录")), clock)
        , folder(prizeDir)
        , draw(folder, random, history)
    {
        // The prize folder is created after PrizeFolder is built on its path, and before any test
        // touches files in it.
        QDir().mkpath(prizeDir);
    }

    // Reads the log file named for the pinned day. A file that is missing or unreadable gives an
    // empty list, which is what the "writes no history" checks compare against.
    QStringList historyLines() const
    {
        const TextCodec::ReadResult read =
            TextCodec::readFile(QDir(history.folder()).filePath(HistoryLog::fileNameFor(QDate(2026, 1, 5))));
        return read.ok ? TextCodec::splitLines(read.text) : QStringList();
    }

    // Declared first so that its path exists for every later initializer; the whole tree goes away
    // with the fixture.
    QTemporaryDir dir;
    QString prizeDir;
    PinnedClock clock;
    HistoryLog history;
    // A fixed seed makes every run of ticks repeat exactly, so the uniformity check gives the same
    // statistic on each run.
    RandomSource random{20260105};
    PrizeFolder folder;
    PrizeDraw draw;
};

// Month, day and hour appear without leading zeros, and minutes and seconds with two digits. A
// written line is this prefix followed directly by the row's text.
const QString linePrefix = QStringLiteral("2026/1/5 9:03:07");

} // namespace

class TestPrizeDraw : public QObject
{
    Q_OBJECT

private slots:
    // The name is the text before the first dot, so "a.b.c" and "A.B.jpg" keep only "a" and "A",
    // and ".jpg" gives an empty name.
    void prizeName_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::addRow("photo") << QStringLiteral("电视机.jpg") << QStringLiteral("电视机");
        QTest::addRow("no extension") << QStringLiteral("电视机") << QStringLiteral("电视机");
        QTest::addRow("two dots") << "a.b.c"
                                  << "a";
        QTest::addRow("A.B.jpg") << "A.B.jpg"
                                 << "A";
        QTest::addRow("blank line") << ""
                                    << "";
        QTest::addRow("leading dot") << ".jpg"
                                     << "";
    }
    void prizeName()
    {
        QFETCH(QString, entry);
        QFETCH(QString, name);
        QCOMPARE(PrizeFolder::prizeName(entry), name);
    }

    // The found column holds the expected path relative to the prize folder, or is empty where the
    // lookup must fail. "@outside" and "@inside" are replaced at run time with absolute paths,
    // because the temporary folder is unknown when the rows are built.
    void photoLookup_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("found"); // path relative to the prize folder, or empty
        QTest::addRow("photo present") << QStringLiteral("电视机.jpg") << QStringLiteral("电视机.jpg");
        // No extension is added to an entry, so a bare name finds nothing even though the .jpg
        // beside it exists.
        QTest::addRow("no extension is tried") << QStringLiteral("电视机") << "";
        QTest::addRow("sub-folder") << "sub/a.jpg"
                                    << "sub/a.jpg";
        // A backslash counts as a separator, so this row finds the same file as the row before.
        QTest::addRow("sub-folder, Windows separator") << "sub\\a.jpg"
                                                       << "sub/a.jpg";
        QTest::addRow("dot-dot staying inside") << "sub/../电视机.jpg" << QStringLiteral("电视机.jpg");
        QTest::addRow("dot-dot leading out") << "../outside.jpg"
                                             << "";
        QTest::addRow("absolute path") << "@outside"
                                       << "";
        // An absolute path is refused even when it points into the prize folder.
        QTest::addRow("absolute path inside") << "@inside"
                                              << "";
        QTest::addRow("link leading out") << "out-link.jpg"
                                          << "";
        QTest::addRow("link staying inside") << "in-link.jpg" << QStringLiteral("电视机.jpg");
        QTest::addRow("link to a device") << "null.jpg"
                                          << "";
        QTest::addRow("pipe") << "pipe.jpg"
                              << "";
        QTest::addRow("folder") << "sub"
                                << "";
        QTest::addRow("blank entry") << ""
                                     << "";
        QTest::addRow("dot") << "."
                             << "";
        // Matching is case-sensitive: ".JPG" does not find the ".jpg" file.
        QTest::addRow("other case") << QStringLiteral("电视机.JPG") << "";
    }
    // Each row builds the same tree from scratch: a photo, a photo in a sub-folder, a file beside
    // the prize folder, three symbolic links (one out, one in, one to a device) and a named pipe.
    void photoLookup()
    {
        QFETCH(QString, entry);
        QFETCH(QString, found);
        QTemporaryDir dir;
        const QString prizes = dir.filePath(QStringLiteral("奖品"));
        touch(prizes + QStringLiteral("/电视机.jpg"));
        touch(prizes + "/sub/a.jpg");
        touch(dir.filePath("outside.jpg"));
        QVERIFY(QFile::link(dir.filePath("outside.jpg"), prizes + "/out-link.jpg"));
        QVERIFY(QFile::link(prizes + QStringLiteral("/电视机.jpg"), prizes + "/in-link.jpg"));
        QVERIFY(QFile::link("/dev/null", prizes + "/null.jpg"));
        // mkfifo is the POSIX call from sys/stat.h; the pipe shows that the lookup turns down
        // anything that is not a regular file.
        QCOMPARE(::mkfifo(QFile::encodeName(prizes + "/pipe.jpg").constData(), 0600), 0);
        if (entry == u"@outside")
            entry = dir.filePath("outside.jpg");
        else if (entry == u"@inside")
            entry = prizes + QStringLiteral("/电视机.jpg");

        const std::optional<QString> path = PrizeFolder(prizes).photoPath(entry);
        // On an unexpected hit, the path that came back is shown as the failure message.
        if (found.isEmpty()) {
            QVERIFY2(!path, qPrintable(path.value_or(QString())));
        } else {
            QVERIFY(path);
            // The comparison is against the canonical path, so links and ".." are resolved first.
            // For example, "in-link.jpg" must come back as the real path of the photo it links to.
            QCOMPARE(*path, QFileInfo(prizes + u'/' + found).canonicalFilePath());
        }
    }

    // Only regular files whose extension is .txt in any case are listed; the folder named like a
    // list and the pipe are left out.
    void prizeFilesAndReading()
    {
        Fixture f;
        // Lines end in CRLF. The blank middle line is kept as an entry, while the final line end
        // adds none, giving three entries.
        touch(f.prizeDir + QStringLiteral("/奖品.txt"), QByteArray("电视机.jpg\r\n\r\n冰箱\r\n"));
        touch(f.prizeDir + "/photo.jpg");
        QVERIFY(QDir().mkpath(f.prizeDir + "/folder.txt"));
        QCOMPARE(::mkfifo(QFile::encodeName(f.prizeDir + "/pipe.txt").constData(), 0600), 0);
        touch(f.prizeDir + "/Upper.TXT");
        // The extension is written in lower case only where that still names the file.
        QCOMPARE(f.folder.prizeFiles(), (QStringList{"Upper.TXT", QStringLiteral("奖品.txt")}));
        // "x" is touch's default content.
        QCOMPARE(f.folder.readPrizeFile("Upper.TXT").entries, QStringList{"x"});

        // A blank line is a prize entry like any other.
        const PrizeFolder::ReadResult read = f.folder.readPrizeFile(QStringLiteral("奖品.txt"));
        QCOMPARE(read.error, PrizeFolder::Error::None);
        QCOMPARE(read.entries, (QStringList{QStringLiteral("电视机.jpg"), QString(), QStringLiteral("冰箱")}));
        // A pipe named like a prize file is missing, and reading it never blocks.
        QCOMPARE(f.folder.readPrizeFile("pipe.txt").error, PrizeFolder::Error::Missing);
        // A name that climbs out of the folder is reported as Missing instead of being read.
        QCOMPARE(f.folder.readPrizeFile("../奖品.txt").error, PrizeFolder::Error::Missing);
    }

    // createFile adds ".txt" and reports the name it made through an optional out-parameter.
    // importFile copies a list in from elsewhere, and removeFile deletes only inside the folder.
    void fileManagement()
    {
        Fixture f;
        QString made;
        QCOMPARE(f.folder.createFile(QStringLiteral("年会"), &made), PrizeFolder::Error::None);
        QCOMPARE(made, QStringLiteral("年会.txt"));
        // Content is written here so the refused second create can be shown to leave it intact.
        touch(f.prizeDir + QStringLiteral("/年会.txt"), "电视机\r\n");
        // An existing list is never emptied by "新建文件".
        QCOMPARE(f.folder.createFile(QStringLiteral("年会")), PrizeFolder::Error::Exists);
        QCOMPARE(f.folder.readPrizeFile(QStringLiteral("年会.txt")).entries, QStringList{QStringLiteral("电视机")});
        // A name holding a path piece is refused before anything is created.
        QCOMPARE(f.folder.createFile("../escape"), PrizeFolder::Error::InvalidName);

        // Placed at the temporary root, beside the prize folder rather than in it.
        touch(f.dir.filePath(QStringLiteral("外面.txt")), "冰箱\r\n");
        QString imported;
        QCOMPARE(f.folder.importFile(f.dir.filePath(QStringLiteral("外面.txt")), &imported), PrizeFolder::Error::None);
        QCOMPARE(imported, QStringLiteral("外面.txt"));
        // Importing a file that already lies in the folder leaves it as it is.
        QCOMPARE(f.folder.importFile(f.prizeDir + QStringLiteral("/外面.txt")), PrizeFolder::Error::None);
        QCOMPARE(f.folder.readPrizeFile(QStringLiteral("外面.txt")).entries, QStringList{QStringLiteral("冰箱")});

        QCOMPARE(f.folder.removeFile(QStringLiteral("年会.txt")), PrizeFolder::Error::None);
        QCOMPARE(f.folder.removeFile(QStringLiteral("年会.txt")), PrizeFolder::Error::Missing);
        QCOMPARE(f.folder.removeFile("../" + QStringLiteral("外面.txt")), PrizeFolder::Error::Missing);
        // The refused removal left the file outside the folder in place.
        QVERIFY(QFile::exists(f.dir.filePath(QStringLiteral("外面.txt"))));
    }

    // importPhotos takes the imported list's original path and its entries, and copies in photos
    // found beside that list. An entry that climbs out, a name with no photo beside the list, and
    // a repeated entry are all shown here.
    void importBringsThePhotosBesideTheList()
    {
        Fixture f;
        QVERIFY(QDir().mkpath(f.dir.filePath(QStringLiteral("外面"))));
        const QString list = f.dir.filePath(QStringLiteral("外面/年会.txt"));
        // The TV photo is listed twice, one entry has no extension, one climbs to the parent
        // folder, and the .png has no file beside the list.
        touch(list, "电视机.jpg\r\n冰箱\r\n../逃.jpg\r\n手机.png\r\n电视机.jpg\r\n");
        touch(f.dir.filePath(QStringLiteral("外面/电视机.jpg")), "tv");
        touch(f.dir.filePath(QStringLiteral("逃.jpg")), "out");
        touch(f.prizeDir + QStringLiteral("/手机.png"), "old"); // no photo beside the list: kept
        QCOMPARE(f.folder.importFile(list), PrizeFolder::Error::None);
        const PrizeFolder::PhotoImport photos =
            f.folder.importPhotos(list, f.folder.readPrizeFile(QStringLiteral("年会.txt")).entries);
        // Only one copy is reported although the entry appears twice.
        QCOMPARE(photos.copied, QStringList{QStringLiteral("电视机.jpg")});
        QVERIFY(photos.failed.isEmpty());
        QVERIFY(f.folder.photoPath(QStringLiteral("电视机.jpg")).has_value());
        // The photo above the list's folder exists but was not brought in.
        QVERIFY(!QFile::exists(f.prizeDir + QStringLiteral("/逃.jpg")));
        QFile kept(f.prizeDir + QStringLiteral("/手机.png"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old"));
        // A list imported from the prize folder itself has nothing to bring.
        QVERIFY(f.folder.importPhotos(f.prizeDir + QStringLiteral("/年会.txt"), {QStringLiteral("电视机.jpg")})
                    .copied.isEmpty());
    }

    // load reads the file named in the field into the list. A missing file reports FileMissing and
    // keeps the old entries. With an empty name, reload reports None and also keeps them.
    void loadFollowsTheField()
    {
        Fixture f;
        touch(f.prizeDir + QStringLiteral("/奖品.txt"), "a.jpg\r\nb\r\n");
        f.draw.setEntries({"old"});
        f.draw.setFileName(QStringLiteral("没有.txt"));
        QCOMPARE(f.draw.load(), PrizeDraw::Error::FileMissing);
        QCOMPARE(f.draw.prizes().entries(), QStringList{"old"});
        f.draw.setFileName(QString());
        QCOMPARE(f.draw.reload(), PrizeDraw::Error::None);
        QCOMPARE(f.draw.prizes().entries(), QStringList{"old"});
        f.draw.setFileName(QStringLiteral("奖品.txt"));
        QCOMPARE(f.draw.load(), PrizeDraw::Error::None);
        QCOMPARE(f.draw.prizes().entries(), (QStringList{"a.jpg", "b"}));
    }

    // With no entries, start refuses and no roll begins; the warning text for that error is fixed.
    void emptyListRefusesToStart()
    {
        Fixture f;
        QCOMPARE(f.draw.start(), PrizeDraw::Error::EmptyList);
        QVERIFY(!f.draw.isRolling());
        QCOMPARE(PrizeDraw::warningText(PrizeDraw::Error::EmptyList),
                 QStringLiteral("候选列表现在是空的，请检查是否已经选择文件或文件内是否有奖品名！"));
    }

    // After the prefix come two spaces, the field's file name as typed (space included), and the
    // shown name. With no tick the name part is empty.
    void stopWritesOneLine_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("line");
        // The field's text as it stands, even typed by hand and never loaded.
        QTest::addRow("after ticks") << 3 << QStringLiteral("  从 手写 奖品.txt 中抽到奖品: 电视机");
        QTest::addRow("no tick yet") << 0 << QStringLiteral("  从 手写 奖品.txt 中抽到奖品: ");
    }
    // Each row starts a roll over a one-entry list, ticks the given number of times, then stops
    // twice.
    void stopWritesOneLine()
    {
        QFETCH(int, ticks);
        QFETCH(QString, line);
        Fixture f;
        touch(f.prizeDir + QStringLiteral("/电视机.jpg"));
        f.draw.setFileName(QStringLiteral("手写 奖品.txt"));
        f.draw.setEntries({QStringLiteral("电视机.jpg")});
        QSignalSpy drawn(&f.draw, &PrizeDraw::drawn);
        QCOMPARE(f.draw.start(), PrizeDraw::Error::None);
        for (int i = 0; i < ticks; ++i)
            f.draw.tick();
        f.draw.stop();
        // The second stop finds no roll running: still only one history line and one drawn signal.
        f.draw.stop();
        QCOMPARE(f.historyLines(), QStringList{linePrefix + line});
        QCOMPARE(drawn.count(), 1);
        QVERIFY(!f.draw.isRolling());
        // The result stays in the list.
        QCOMPARE(f.draw.prizes().count(), 1);
    }

    // The photo column is true only where the entry names an existing file itself. A bare "电视机"
    // has no photo, even with the .jpg beside it, and shows the not-found mark.
    void tickShowsTheEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("photo");
        QTest::addRow("photo present") << QStringLiteral("电视机.jpg") << QStringLiteral("电视机") << true;
        QTest::addRow("no extension, photo beside") << QStringLiteral("电视机") << QStringLiteral("电视机") << false;
        QTest::addRow("blank line") << ""
                                    << "" << false;
        QTest::addRow("dots") << "a.b.c"
                              << "a" << false;
    }
    // Before the first tick nothing is shown and the not-found mark is hidden; after ticking, the
    // mark is the opposite of having a photo.
    void tickShowsTheEntry()
    {
        QFETCH(QString, entry);
        QFETCH(QString, name);
        QFETCH(bool, photo);
        Fixture f;
        touch(f.prizeDir + QStringLiteral("/电视机.jpg"));
        f.draw.setEntries({entry});
        QVERIFY(f.draw.shown().name.isEmpty());
        QVERIFY(!f.draw.shown().notFoundVisible);
        QCOMPARE(f.draw.start(), PrizeDraw::Error::None);
        // A list of one always yields that entry.
        for (int i = 0; i < 20; ++i) {
            f.draw.tick();
            QCOMPARE(f.draw.shown().entry, entry);
        }
        QCOMPARE(f.draw.shown().name, name);
        QCOMPARE(bool(f.draw.shown().photo), photo);
        QCOMPARE(f.draw.shown().notFoundVisible, !photo);
    }

    void picksAreUniform()
    {
        // Chi-square over 5 entries and 50,000 ticks; 18.47 is the 0.1 % bound for 4 degrees.
        Fixture f;
        const QStringList entries{"a", "b", "c", "d", "e"};
        f.draw.setEntries(entries);
        QMap<QString, int> counts;
        // tick is called without start: it draws and shows an entry whether or not a roll is
        // running. Each of the 5 entries expects 50,000 / 5 = 10,000 picks, and each term of the
        // statistic is (count − 10,000)² / 10,000.
        for (int i = 0; i < 50'000; ++i) {
            f.draw.tick();
            ++counts[f.draw.shown().entry];
        }
        // QMap keeps its keys sorted, which matches the order of the entries here, so this also
        // proves that every entry came up.
        QCOMPARE(counts.keys(), entries);
        double chiSquare = 0;
        for (int count : std::as_const(counts))
            chiSquare += (count - 10'000.0) * (count - 10'000.0) / 10'000.0;
        QVERIFY2(chiSquare < 18.47, qPrintable(QString::number(chiSquare)));
    }

    // The roll's timer is found by its object name "prizeRoll". A new interval must reach it while
    // it runs, and out-of-range values are clamped to MaxInterval and MinInterval.
    void speedChangeReachesTheRunningRoll()
    {
        Fixture f;
        f.draw.setEntries({"a"});
        auto *timer = f.draw.findChild<QTimer *>(QStringLiteral("prizeRoll"));
        QVERIFY(timer);
        // The caption before any change and the one after it differ in wording; the test pins both
        // texts.
        QCOMPARE(f.draw.speedCaption(), QStringLiteral("礼品滚动速度设置(数值越小,滚动速度越快,目前是:10ms)"));
        QCOMPARE(f.draw.start(), PrizeDraw::Error::None);
        f.draw.setInterval(120);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 120);
        QCOMPARE(f.draw.speedCaption(), QStringLiteral("滚动速度设置(数值越小,滚动速度越快,目前是:120ms)"));
        f.draw.setInterval(1000);
        QCOMPARE(f.draw.interval(), PrizeDraw::MaxInterval);
        f.draw.setInterval(0);
        QCOMPARE(timer->interval(), PrizeDraw::MinInterval);
        // The roll really ticks on its timer.
        QSignalSpy shown(&f.draw, &PrizeDraw::shownChanged);
        // Waits up to two seconds for a real timer tick through the event loop, at the clamped
        // minimum interval.
        QVERIFY(shown.wait(2000));
        QCOMPARE(f.draw.shown().entry, QStringLiteral("a"));
    }

    // setShownName replaces only the name; the photo found by the last tick stays on show.
    void restoredNameKeepsThePicture()
    {
        Fixture f;
        touch(f.prizeDir + "/tv.jpg");
        f.draw.setEntries({"tv.jpg"});
        f.draw.tick();
        const std::optional<QString> photo = f.draw.shown().photo;
        QVERIFY(photo);
        f.draw.setShownName(QStringLiteral("冰箱"));
        QCOMPARE(f.draw.shown().name, QStringLiteral("冰箱"));
        QCOMPARE(f.draw.shown().photo, photo);
    }

    // Switching PrizeShow to the golden eggs during a roll ends the roll as a stop does, writing
    // one history line. While the eggs are shown, the space bar starts nothing.
    void eggsDuringARollWriteOneLine()
    {
        Fixture f;
        f.draw.setFileName(QStringLiteral("奖品.txt"));
        f.draw.setEntries({QStringLiteral("电视机")});
        PrizeShow show(f.draw);
        QCOMPARE(show.pressSpace(), PrizeDraw::Error::None);
        QVERIFY(f.draw.isRolling());
        f.draw.tick();
        show.setMode(PrizeShow::Mode::GoldenEgg);
        QVERIFY(!f.draw.isRolling());
        QCOMPARE(f.historyLines(), QStringList{linePrefix + QStringLiteral("  从 奖品.txt 中抽到奖品: 电视机")});
        // The space bar does nothing among the eggs; choosing the eggs again writes nothing.
        QCOMPARE(show.pressSpace(), PrizeDraw::Error::None);
        QVERIFY(!f.draw.isRolling());
        show.setMode(PrizeShow::Mode::GoldenEgg);
        QCOMPARE(f.historyLines().size(), 1);
        // The egg mode's tip is the picture-rolling tip with a suffix added.
        QCOMPARE(show.tipText(show.mode()),
                 PrizeShow::tipText(PrizeShow::Mode::PictureRolling) + QStringLiteral(" 单击图片重新砸蛋"));
    }

    // Smashing an egg on an empty list fails with EmptyList and leaves the eggs up. With one
    // entry, each smash reveals it with its photo and hides the eggs, until showEggsAgain brings
    // them back.
    void eggsRevealWithoutHistory()
    {
        Fixture f;
        PrizeShow show(f.draw);
        show.setMode(PrizeShow::Mode::GoldenEgg);
        QCOMPARE(show.smashEgg(), PrizeDraw::Error::EmptyList);
        QVERIFY(show.eggsShown());

        touch(f.prizeDir + QStringLiteral("/电视机.jpg"));
        f.draw.setEntries({QStringLiteral("电视机.jpg")});
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(show.smashEgg(), PrizeDraw::Error::None);
            QVERIFY(!show.eggsShown());
            QCOMPARE(show.revealed().name, QStringLiteral("电视机"));
            QVERIFY(show.revealed().photo);
            show.showEggsAgain();
            QVERIFY(show.eggsShown());
        }
        // Reveals touch neither the history log nor the draw's own shown entry.
        QVERIFY(f.historyLines().isEmpty());
        QVERIFY(f.draw.shown().name.isEmpty());
    }

    // Cancel ends the roll after a tick. rollingChanged fires twice, once for start and once for
    // cancel, while drawn never fires and no history is written.
    void cancelEndsARollWithoutAResult()
    {
        Fixture f;
        f.draw.setEntries({"a"});
        QSignalSpy rolling(&f.draw, &PrizeDraw::rollingChanged);
        QSignalSpy drawn(&f.draw, &PrizeDraw::drawn);
        QCOMPARE(f.draw.start(), PrizeDraw::Error::None);
        f.draw.tick();
        f.draw.cancel();
        QVERIFY(!f.draw.isRolling());
        QCOMPARE(rolling.count(), 2);
        QCOMPARE(drawn.count(), 0);
        QVERIFY(f.historyLines().isEmpty());
    }

    // The rows cover a photo entry, a blank entry and a dotted name; an empty list at 250; and one
    // entry at 10, which the row names call the slowest and fastest speeds.
    void projectPart_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("speed");
        QTest::addRow("photos and blanks") << QStringList{QStringLiteral("电视机.jpg"), QString(), "a.b.c"} << 120;
        QTest::addRow("empty list, slowest") << QStringList() << 250;
        QTest::addRow("fastest") << QStringList{QStringLiteral("冰箱")} << 10;
    }
    void projectPart()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, speed);
        Fixture f;
        touch(f.prizeDir + QStringLiteral("/电视机.jpg"));
        f.draw.setEntries(entries);
        f.draw.setFileName(QStringLiteral("年会 奖品.txt"));
        f.draw.setInterval(speed);
        // One tick makes the shown name part of what is captured; with an empty list it stays
        // empty.
        f.draw.tick();
        const Project::PrizePart saved = PrizeProject::capture(f.draw);
        // The prize keys are stored in this fixed order, and the project file tests depend on that
        // order.
        QCOMPARE(Project::PrizePart::keys(), (QStringList{"ashowing", "ahouxuan", "afile", "aspeed"}));
        QCOMPARE(saved.prizes, entries);
        QCOMPARE(saved.fileName, QStringLiteral("年会 奖品.txt"));
        QCOMPARE(saved.interval, speed);
        QCOMPARE(saved.shownName, f.draw.shown().name);

        // A second fixture with its own folder and log, and a different interval, so restore has
        // to overwrite every field.
        Fixture other;
        other.draw.setInterval(77);
        PrizeProject::restore(other.draw, saved);
        QCOMPARE(PrizeProject::capture(other.draw), saved);
        // After restore, the caption matches the one built for the stored speed.
        QCOMPARE(other.draw.speedCaption(), PrizeDraw::speedCaptionFor(speed));
        // Restoring reads no file and writes no history.
        QVERIFY(other.historyLines().isEmpty());
    }

    // A default PrizePart clears the shown name, the entries and the file name, but the interval
    // stays at 40 instead of taking a value from it.
    void projectWithoutPrizeKeys()
    {
        Fixture f;
        f.draw.setEntries({"a"});
        f.draw.setFileName(QStringLiteral("奖品.txt"));
        f.draw.setInterval(40);
        f.draw.tick();
        // What a file without the prize keys reads as: empty texts and no usable speed.
        PrizeProject::restore(f.draw, Project::PrizePart{});
        QVERIFY(f.draw.shown().name.isEmpty());
        QCOMPARE(f.draw.prizes().count(), 0);
        QVERIFY(f.draw.fileName().isEmpty());
        QCOMPARE(f.draw.interval(), 40);
    }

    // The font starts at 24 and 12 shrinks bring it to 0, so each step is 2. It goes no lower than
    // 0, and one grow brings it back to 2.
    void nameFontShrinksToZero()
    {
        Fixture f;
        PrizeShow show(f.draw);
        QCOMPARE(show.nameFontSize(), 24);
        for (int i = 0; i < 12; ++i)
            show.shrinkNameFont();
        QCOMPARE(show.nameFontSize(), 0);
        show.shrinkNameFont();
        QCOMPARE(show.nameFontSize(), 0);
        show.growNameFont();
        QCOMPARE(show.nameFontSize(), 2);
    }
};

// No GUI application is created; the prize-roll timer runs on the core event loop.
QTEST_GUILESS_MAIN(TestPrizeDraw)
#include "tst_prizedraw.moc"
