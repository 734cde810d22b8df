/*
 * Tests the multi-box draw. Names go into a pool; typed fields for the box count, draw count, font
 * size, characters and boxes per row are applied one at a time; start checks the counts; each tick
 * fills the first draw-count boxes with distinct candidates; stop shields what was drawn when
 * auto-shield is on and writes a single history line. A fixture ties the draw to a fixed-seed
 * random source and to a history log in a temporary folder whose clock reads one fixed moment, so
 * log lines compare exactly. pickDistinct and layout are also checked on their own as static
 * functions.
 */
#include "Clock.h"
#include "HistoryLog.h"
#include "MultiBoxDraw.h"
#include "RandomSource.h"
#include "TextCodec.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Error = MultiBoxDraw::Error;
using Field = MultiBoxDraw::Field;

namespace {

// Always the same instant, so the history file's name and every line's timestamp are known in
// advance.
class PinnedClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 1, 5), QTime(9, 3, 7)); }
};

struct Fixture
{
    // Members are built in declaration order, so dir, clock and random exist before history and
    // draw take them; moving those fields below history or draw would hand over unbuilt objects.
    Fixture()
        : history(dir.path(), clock)
        , draw(random, history)
    { }

    QStringList historyLines() const
    {
        // Reads the log file for the pinned date; a missing or unreadable file gives an empty
        // list.
        const TextCodec::ReadResult read =
            TextCodec::readFile(QDir(dir.path()).filePath(HistoryLog::fileNameFor(QDate(2026, 1, 5))));
        return read.ok ? TextCodec::splitLines(read.text) : QStringList();
    }

    // Box count and draw count as typed and applied.
    void setUp(int boxes, int drawCount, const QStringList &names)
    {
        // The source 一班.txt is the name the history line later shows; the box count must apply
        // cleanly, while the draw count is only typed, because start reads it from the field.
        draw.importNames(names, QStringLiteral("一班.txt"));
        draw.setFieldText(Field::BoxCount, QString::number(boxes));
        QCOMPARE(draw.applyBoxCount(), Error::None);
        draw.setFieldText(Field::DrawCount, QString::number(drawCount));
    }

    QTemporaryDir dir;
    PinnedClock clock;
    HistoryLog history;
    // A fixed seed, so every run draws the same sequence.
    RandomSource random{20260105};
    MultiBoxDraw draw;
};

const QStringList five{"a", "b", "c", "d", "e"};

} // namespace

class TestMultiBoxDraw : public QObject
{
    Q_OBJECT

private slots:
    void startChecks_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("boxField"); // typed, applied only when it says "applied"
        QTest::addColumn<QString>("drawCount");
        QTest::addColumn<Error>("error");
        // Each row names the first failing check; an empty pool is reported even though the count
        // is also 0.
        QTest::addRow("no candidates") << QStringList() << "3 applied"
                                       << "0" << Error::EmptyCandidates;
        QTest::addRow("count 0") << five << "3 applied"
                                 << "0" << Error::DrawCountNotPositive;
        QTest::addRow("count empty") << five << "3 applied"
                                     << "" << Error::DrawCountNotPositive;
        QTest::addRow("more than candidates") << five << "3 applied"
                                              << "6" << Error::DrawCountOverCandidates;
        QTest::addRow("more than boxes") << five << "2 applied"
                                         << "3" << Error::DrawCountOverBoxes;
        // Typed 3 but never applied: the draw keeps the single box a new draw starts with, so a
        // draw count of 3 is over it.
        QTest::addRow("box field not applied") << five << "3"
                                               << "3" << Error::DrawCountOverBoxes;
        // With five names, drawing all five is refused and four is accepted.
        QTest::addRow("all candidates") << five << "5 applied"
                                        << "5" << Error::DrawCountAllCandidates;
        QTest::addRow("one fewer") << five << "5 applied"
                                   << "4" << Error::None;
    }
    void startChecks()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, boxField);
        QFETCH(QString, drawCount);
        QFETCH(Error, error);
        Fixture f;
        f.draw.importNames(names, QString());
        // Only the number before the space is typed; the 9 typed next is never applied, so start
        // must go by the applied box count and not the field.
        f.draw.setFieldText(Field::BoxCount, boxField.section(u' ', 0, 0));
        if (boxField.endsWith(u"applied"))
            QCOMPARE(f.draw.applyBoxCount(), Error::None);
        f.draw.setFieldText(Field::BoxCount, QStringLiteral("9"));
        f.draw.setFieldText(Field::DrawCount, drawCount);
        QSignalSpy rolling(&f.draw, &MultiBoxDraw::rollingChanged);
        QCOMPARE(f.draw.start(), error);
        QCOMPARE(f.draw.isRolling(), error == Error::None);
        // rollingChanged fires once, and only when start succeeds.
        QCOMPARE(rolling.count(), error == Error::None ? 1 : 0);
        QCOMPARE(MultiBoxDraw::warningText(error).isEmpty(), error == Error::None);
    }

    void everyTickShowsDistinctCandidates()
    {
        Fixture f;
        // Six boxes and four drawn: each tick fills the first four with distinct names from the
        // five and leaves the last two empty.
        f.setUp(6, 4, five);
        QCOMPARE(f.draw.start(), Error::None);
        // Before the first tick every box is empty and shows the rolling colour.
        for (const DrawBox &box : f.draw.boxes()) {
            QVERIFY(box.text.isEmpty());
            QCOMPARE(box.colour, DrawBox::Colour::Rolling);
        }
        for (int i = 0; i < 200; ++i) {
            f.draw.tick();
            const QStringList texts = f.draw.boxTexts();
            const QStringList drawn = texts.mid(0, 4);
            QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()).size(), 4);
            for (const QString &text : drawn)
                QVERIFY(five.contains(text));
            QCOMPARE(texts.mid(4), (QStringList{"", ""}));
        }
    }

    void pickIsUniformInEveryBox()
    {
        // 6 candidates, 3 boxes, 60,000 ticks: every candidate equally likely in every box.
        // Chi-square per box with 5 degrees; 20.52 is the 0.1 % bound.
        constexpr int n = 6;
        constexpr int k = 3;
        constexpr int ticks = 60'000;
        RandomSource random(424242);
        int counts[k][n] = {};
        for (int t = 0; t < ticks; ++t) {
            // Each call gives k distinct indices below n.
            const QList<int> picks = MultiBoxDraw::pickDistinct(n, k, random);
            QCOMPARE(picks.size(), k);
            QVERIFY(picks[0] != picks[1] && picks[0] != picks[2] && picks[1] != picks[2]);
            for (int j = 0; j < k; ++j)
                ++counts[j][picks[j]];
        }
        // 60000 / 6 = 10000 expected per candidate per box; each box sums (observed − 10000)² /
        // 10000 over the six candidates.
        const double expected = double(ticks) / n;
        for (int j = 0; j < k; ++j) {
            double chiSquare = 0;
            for (int i = 0; i < n; ++i)
                chiSquare += (counts[j][i] - expected) * (counts[j][i] - expected) / expected;
            QVERIFY2(chiSquare < 20.52, qPrintable(QStringLiteral("box %1: %2").arg(j).arg(chiSquare)));
        }
    }

    void pickDistinctBounds_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("size");
        // The result size is the smaller of n and k, so two candidates give only two picks.
        QTest::addRow("fewer candidates than boxes") << 2 << 4 << 2;
        QTest::addRow("no candidates") << 0 << 3 << 0;
        QTest::addRow("all") << 4 << 4 << 4;
        QTest::addRow("none asked") << 4 << 0 << 0;
    }
    void pickDistinctBounds()
    {
        QFETCH(int, n);
        QFETCH(int, k);
        QFETCH(int, size);
        RandomSource random(7);
        const QList<int> picks = MultiBoxDraw::pickDistinct(n, k, random);
        QCOMPARE(picks.size(), size);
        QCOMPARE(QSet<int>(picks.begin(), picks.end()).size(), size);
    }

    void shieldingDuringARollLeavesBoxesEmpty()
    {
        Fixture f;
        f.setUp(4, 4, five);
        QCOMPARE(f.draw.start(), Error::None);
        // Double-clicks during the roll leave two candidates for four boxes.
        for (int i = 0; i < 3; ++i)
            QVERIFY(f.draw.pool().shieldAt(0));
        f.draw.tick();
        const QStringList texts = f.draw.boxTexts();
        // The first two boxes hold d and e in either order; the last two stay empty.
        QCOMPARE(QSet<QString>(texts.begin(), texts.begin() + 2), (QSet<QString>{"d", "e"}));
        QCOMPARE(texts.mid(2), (QStringList{"", ""}));
    }

    void stopShieldsAndLogs()
    {
        Fixture f;
        // "b" stands twice: drawing it once shields both.
        f.setUp(4, 2, {"a", "b", " c ", "b", "d"});
        f.draw.setAutoShield(true);
        QCOMPARE(f.draw.start(), Error::None);
        QStringList drawn;
        // Ticks, up to 1000 times, until both b and " c " are among the two drawn, so shielding a
        // duplicate and a name with spaces can both be checked.
        for (int i = 0; i < 1000 && !(drawn.contains("b") && drawn.contains(" c ")); ++i) {
            f.draw.tick();
            drawn = f.draw.boxTexts().mid(0, 2);
        }
        QVERIFY(drawn.contains("b") && drawn.contains(" c "));
        QSignalSpy stopped(&f.draw, &MultiBoxDraw::stopped);
        f.draw.stop();
        QVERIFY(!f.draw.isRolling());
        QVERIFY(f.draw.isFlashing());
        // Both copies of b and " c " go to the shields, spaces kept, leaving a and d.
        QCOMPARE(f.draw.pool().candidates().entries(), (QStringList{"a", "d"}));
        QCOMPARE(f.draw.pool().shields().count(), 3);
        QCOMPARE(f.draw.pool().shields().entries().count("b"), 2);
        QVERIFY(f.draw.pool().shields().entries().contains(" c "));
        // Two names in four boxes: one space between them and two after.
        QCOMPARE(
            f.historyLines(),
            QStringList{QStringLiteral("2026/1/5 9:03:07  从 一班.txt 中多文本抽取抽到: ") + drawn.join(u' ') + "  "});
        QCOMPARE(stopped.count(), 1);
        // A second stop while not rolling writes nothing more.
        f.draw.stop();
        QCOMPARE(f.historyLines().size(), 1);
    }

    void noShieldingWithoutTheTick()
    {
        Fixture f;
        f.setUp(2, 2, five);
        QCOMPARE(f.draw.start(), Error::None);
        // Auto-shield is never turned on here, so stop leaves every candidate in place.
        f.draw.tick();
        f.draw.stop();
        QCOMPARE(f.draw.pool().candidates().entries(), five);
        QVERIFY(f.draw.pool().shields().isEmpty());
    }

    void maskingInTheBoxes_data()
    {
        QTest::addColumn<QString>("positions");
        QTest::addColumn<QString>("shown");
        // Positions are 1-based character numbers separated by dots; positions past the name's end
        // and surrounding spaces are ignored.
        QTest::addRow("first and third") << "1.3"
                                         << "*b*d";
        QTest::addRow("beyond the name") << "9"
                                         << "abcd";
        QTest::addRow("spaces only") << "   "
                                     << "abcd";
        QTest::addRow("spaces inside") << " 2 "
                                       << "a*cd";
    }
    void maskingInTheBoxes()
    {
        QFETCH(QString, positions);
        QFETCH(QString, shown);
        Fixture f;
        // Two equal names, one box, one drawn: auto-shield takes both at stop, so the pool ends
        // empty.
        f.setUp(1, 1, {"abcd", "abcd"});
        f.draw.setMasking(true);
        f.draw.setPositions(positions);
        f.draw.setAutoShield(true);
        QCOMPARE(f.draw.start(), Error::None);
        f.draw.tick();
        QCOMPARE(f.draw.boxTexts(), QStringList{shown});
        // A masked box still shields the name drawn.
        f.draw.stop();
        QVERIFY(f.draw.pool().candidates().isEmpty());
        // The history line records the masked text, not the name.
        QVERIFY(f.historyLines().constFirst().endsWith(QStringLiteral(": ") + shown));
    }

    void flashAlternatesFromTheStopColour()
    {
        Fixture f;
        f.setUp(2, 1, five);
        QCOMPARE(f.draw.start(), Error::None);
        f.draw.stop();
        // After stop, one flash tick leaves box 0 in the stop colour; the next leaves box 1 in the
        // rolling colour.
        f.draw.flashTick();
        QCOMPARE(f.draw.boxes().at(0).colour, DrawBox::Colour::Stop);
        f.draw.flashTick();
        QCOMPARE(f.draw.boxes().at(1).colour, DrawBox::Colour::Rolling);
        QCOMPARE(f.draw.start(), Error::None);
        QVERIFY(!f.draw.isFlashing());
    }

    void applies_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Error>("error");
        // Each row is either refused or sets what a new draw already has, one box and font 36.
        QTest::addRow("box count 0") << Field::BoxCount << "0" << Error::BoxCountNotPositive;
        QTest::addRow("box count empty") << Field::BoxCount << "" << Error::BoxCountNotPositive;
        QTest::addRow("box count huge") << Field::BoxCount << "99999999999" << Error::BoxCountTooLarge;
        QTest::addRow("font size 0") << Field::FontSize << "0" << Error::FontSizeNotPositive;
        QTest::addRow("font size huge") << Field::FontSize << "100000" << Error::FontSizeTooLarge;
        QTest::addRow("characters 0") << Field::Characters << "0" << Error::CharactersNotPositive;
        QTest::addRow("characters huge") << Field::Characters << "2000000000" << Error::CharactersTooLarge;
        QTest::addRow("per row 0") << Field::PerRow << "0" << Error::PerRowNotPositive;
        QTest::addRow("box count unchanged") << Field::BoxCount << "1" << Error::None;
        QTest::addRow("font size unchanged") << Field::FontSize << "36" << Error::None;
    }
    void applies()
    {
        QFETCH(Field, field);
        QFETCH(QString, text);
        QFETCH(Error, error);
        Fixture f;
        const QList<DrawBox> before = f.draw.boxes();
        QSignalSpy changed(&f.draw, &MultiBoxDraw::boxesChanged);
        QSignalSpy layout(&f.draw, &MultiBoxDraw::layoutRequested);
        f.draw.setFieldText(field, text);
        // Calls the apply function that matches the field, with per-row as the fallback.
        const Error got = field == Field::BoxCount ? f.draw.applyBoxCount()
            : field == Field::FontSize             ? f.draw.applyFontSize()
            : field == Field::Characters           ? f.draw.applyCharacters()
                                                   : f.draw.applyPerRow();
        QCOMPARE(got, error);
        // Neither a refusal nor an unchanged value touches the boxes or emits boxesChanged or
        // layoutRequested.
        QCOMPARE(f.draw.boxes(), before);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(layout.count(), 0);
    }

    void boxCountGrowsAndShrinks()
    {
        Fixture f;
        // Blank box text is two spaces per character: six spaces here, four for 2 characters and
        // eight for 4.
        QCOMPARE(f.draw.boxTexts(), QStringList{"      "});
        // New boxes take the font and characters fields as they stand, applied or not.
        f.draw.setFieldText(Field::FontSize, "20");
        f.draw.setFieldText(Field::Characters, "2");
        f.draw.setFieldText(Field::BoxCount, "3");
        QSignalSpy layout(&f.draw, &MultiBoxDraw::layoutRequested);
        // Adding boxes requests a layout once; cutting back to one box below does not.
        QCOMPARE(f.draw.applyBoxCount(), Error::None);
        QCOMPARE(f.draw.boxCount(), 3);
        QCOMPARE(f.draw.boxes().at(0).fontSize, 36);
        QCOMPARE(f.draw.boxes().at(2).fontSize, 20);
        QCOMPARE(f.draw.boxes().at(2).text, "    ");
        QCOMPARE(layout.count(), 1);
        f.draw.setFieldText(Field::BoxCount, "1");
        QCOMPARE(f.draw.applyBoxCount(), Error::None);
        QCOMPARE(f.draw.boxCount(), 1);
        // Fewer boxes keep their places.
        QCOMPARE(layout.count(), 1);

        // A new font size or character count blanks every box.
        QCOMPARE(f.draw.applyFontSize(), Error::None);
        QCOMPARE(f.draw.appliedFontSize(), 20);
        QCOMPARE(f.draw.boxes().at(0), (DrawBox{"    ", 20, DrawBox::Colour::Plain}));
        f.draw.setFieldText(Field::Characters, "4");
        QCOMPARE(f.draw.applyCharacters(), Error::None);
        QCOMPARE(f.draw.boxTexts(), QStringList{QString(8, u' ')});
    }

    void restoredEmptyFieldsWarnFourTimes()
    {
        Fixture f;
        f.setUp(3, 1, five);
        for (int i = 0; i < MultiBoxDraw::FieldCount; ++i)
            f.draw.setFieldText(Field(i), QString());
        const QList<DrawBox> before = f.draw.boxes();
        // One error per refused field, in box-count, font, characters, per-row order; nothing
        // changes and per-row stays at 2.
        QCOMPARE(f.draw.applyAll(),
                 (QList<Error>{Error::BoxCountNotPositive, Error::FontSizeNotPositive, Error::CharactersNotPositive,
                               Error::PerRowNotPositive}));
        QCOMPARE(f.draw.boxes(), before);
        QCOMPARE(f.draw.layoutPerRow(), 2);
    }

    void appliesWaitWhileRolling()
    {
        Fixture f;
        f.setUp(3, 1, five);
        QCOMPARE(f.draw.start(), Error::None);
        f.draw.setFieldText(Field::BoxCount, "5");
        // While rolling, applying a new box count reports no error but the count stays 3.
        QCOMPARE(f.draw.applyBoxCount(), Error::None);
        QCOMPARE(f.draw.boxCount(), 3);
    }

    void importSetsItsOwnSource()
    {
        Fixture f;
        f.draw.pool().appendCandidate("old");
        f.draw.pool().shieldAt(0);
        // Importing replaces the candidates, clears the shields and takes the given file name as
        // the source.
        f.draw.importNames({"x", "y"}, QStringLiteral("二班.txt"));
        QCOMPARE(f.draw.pool().candidates().entries(), (QStringList{"x", "y"}));
        QVERIFY(f.draw.pool().shields().isEmpty());
        QCOMPARE(f.draw.source(), QStringLiteral("二班.txt"));
    }

    void layout_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("perRow");
        QTest::addColumn<QList<QPoint>>("corners");
        // Boxes 1000 × 500 twips.
        QTest::addRow("7 boxes, 3 a row") << 7 << 3 << QList<QPoint>{{120, 120},  {1240, 120}, {2360, 120}, {120, 740},
                                                                     {1240, 740}, {2360, 740}, {120, 1360}};
        QTest::addRow("one a row") << 3 << 1 << QList<QPoint>{{120, 120}, {120, 740}, {120, 1360}};
        QTest::addRow("one box") << 1 << 2 << QList<QPoint>{{120, 120}};
    }
    void layout()
    {
        QFETCH(int, count);
        QFETCH(int, perRow);
        QFETCH(QList<QPoint>, corners);
        // The corners come in box order, filling each row left to right before starting the next.
        QCOMPARE(MultiBoxDraw::layout(count, perRow, QSize(1000, 500)), corners);
    }
};

QTEST_GUILESS_MAIN(TestMultiBoxDraw)
#include "tst_multiboxdraw.moc"
