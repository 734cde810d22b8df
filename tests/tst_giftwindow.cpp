/*
 * Tests the full-screen prize stage: its layout maths, its link to the prize window, picture
 * rolling, golden-egg smashing, text sizing and the return to the prize window. Harness builds one
 * draw with its history, folder, display mode and photo cache over the test services. It joins the
 * prize window and the stage with two signal connections so each can open the other, as the
 * program does. Layout tests call GiftLayout::forScreen directly and need no window. The other
 * tests open the stage through the prize window's menu, then drive it with key and mouse clicks
 * and check labels, eggs and history lines.
 */
#include "GiftWindow.h"
#include "HistoryLog.h"
#include "InputBoxes.h"
#include "PhotoCache.h"
#include "PrizeDraw.h"
#include "PrizeFolder.h"
#include "PrizeShow.h"
#include "PrizeWindow.h"
#include "ProgramCopies.h"
#include "TestApp.h"
#include "TestServices.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Every text prompt comes back as cancelled.
class NoInputBoxes : public InputBoxes
{
public:
    std::optional<QString> askText(QWidget *, const QString &, const QString &) override { return std::nullopt; }
};

// The prize window and the full-screen window over one draw, wired as the program wires them.
struct Harness : TestServices
{
    // The members are built in declaration order, and the constructor passes each one to those
    // declared after it. Moving a field above something it is given would pass an object that is
    // not yet built.
    Harness()
        : history(paths.historyFolder(), clock)
        , folder(paths.prizeFolder())
        , draw(folder, random, history)
        , show(draw)
        , copies(launcher, QStringLiteral("/opt/velmora/velmora"))
        , prizeWindow(context, draw, photos, inputs, copies)
        , gift(context, draw, show, photos)
    {
        // Every history line is stamped with this clock; kLine and historyLines() depend on it.
        clock.value = QDateTime(QDate(2026, 1, 5), QTime(9, 3, 7));
        QDir().mkpath(paths.prizeFolder());
        draw.setFileName(QStringLiteral("奖品.txt"));
        // These two connections let the prize window's full-screen request show the stage, and let
        // the stage's request bring the prize window back.
        QObject::connect(&prizeWindow, &PrizeWindow::fullScreenRequested, &gift, &GiftWindow::showOn);
        QObject::connect(&gift, &GiftWindow::prizeWindowRequested, &prizeWindow, &QWidget::show);
    }

    // Only the clock's day is read, so lines from any other day are not seen.
    QStringList historyLines() const { return historyLinesOn(QDate(2026, 1, 5)); }

    // Through the prize window's menu, as the operator opens it.
    void openFullScreen()
    {
        prizeWindow.show();
        // The action is found by its menu text, mnemonic included. The checks that follow show the
        // stage has replaced the prize window.
        findAction(&prizeWindow, QStringLiteral("全屏模式(&F)"))->trigger();
        QVERIFY(gift.isVisible());
        QVERIFY(prizeWindow.isHidden());
    }

    template<typename T>
    T *child(const QString &name) const
    {
        return gift.findChild<T *>(name);
    }

    // Returns Egg1 to Egg3 in order. A missing egg appears as a null entry, which
    // opensOnTheChosenScreen checks for.
    QList<QAbstractButton *> eggs() const
    {
        QList<QAbstractButton *> found;
        for (int i = 1; i <= 3; ++i)
            found.append(gift.findChild<QAbstractButton *>(QStringLiteral("Egg%1").arg(i)));
        return found;
    }

    ScriptedDialogs *dialogs = scriptDialogs();
    HistoryLog history;
    PrizeFolder folder;
    PrizeDraw draw;
    PrizeShow show;
    PhotoCache photos;
    NoInputBoxes inputs;
    FakeProcessLauncher launcher;
    ProgramCopies copies;
    PrizeWindow prizeWindow;
    GiftWindow gift;
};

// The prefix of every expected history line: the fixed time, written without leading zeros in
// month, day and hour, followed by the prize file.
const QString kLine = QStringLiteral("2026/1/5 9:03:07  从 奖品.txt 中抽到奖品: ");

} // namespace

class TestGiftWindow : public QObject
{
    Q_OBJECT

private slots:
    // The rows cover wide, tall, tiny and odd-sized screens, so the checks below must hold
    // whatever the aspect ratio.
    void layoutFitsAnyScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addRow("design") << QSize(1440, 900);
        QTest::addRow("full HD") << QSize(1920, 1080);
        QTest::addRow("4K") << QSize(3840, 2160);
        QTest::addRow("4:3 projector") << QSize(1024, 768);
        QTest::addRow("portrait") << QSize(1080, 1920);
        QTest::addRow("ultra-wide") << QSize(5120, 1440);
        QTest::addRow("tiny") << QSize(320, 200);
        QTest::addRow("odd") << QSize(1366, 767);
    }
    void layoutFitsAnyScreen()
    {
        QFETCH(QSize, screen);
        const GiftLayout layout = GiftLayout::forScreen(screen);
        const QRect whole(QPoint(0, 0), screen);
        // The index is size_t to match the eggs array, which holds three rectangles.
        QVERIFY(layout.scale > 0);
        for (size_t i = 0; i < 3; ++i) {
            const QRect &egg = layout.eggs[i];
            QVERIFY2(whole.contains(egg), qPrintable(QStringLiteral("egg %1").arg(i)));
            // Same size and shape as drawn (209 x 265), side by side from left to right.
            QCOMPARE(egg.size(), layout.eggs[0].size());
            // Width divided by height must stay within 0.02 of the drawn egg's 209 by 265, so
            // scaling may not stretch an egg.
            QVERIFY(qAbs(egg.width() / double(egg.height()) - 209.0 / 265.0) < 0.02);
            if (i > 0)
                QVERIFY(layout.eggs[i - 1].right() < egg.left());
        }
        // The eggs and the picture sit in the middle of the screen both ways.
        const QRect eggs = layout.eggs[0].united(layout.eggs[2]);
        // At design size the three eggs run from 224 to 1192, so their centre is 708, which is 12
        // pixels left of 720. That is why the tolerance is 12 times the scale, plus one for
        // rounding.
        QVERIFY(qAbs(eggs.center().x() - screen.width() / 2) <= 12 * layout.scale + 1);
        QVERIFY(whole.contains(layout.picture));
        QVERIFY(qAbs(layout.picture.center().x() - whole.center().x()) <= 1);
        QVERIFY(qAbs(layout.picture.center().y() - whole.center().y()) <= 1);
        QVERIFY(qAbs(layout.picture.width() / double(layout.picture.height()) - 313.0 / 311.0) < 0.02);
        // The name under the picture, the tip line under everything.
        QVERIFY(layout.nameTop > layout.picture.bottom());
        QVERIFY(layout.tipBottom > layout.nameTop);
        QVERIFY(layout.tipBottom <= screen.height());
        // The screen is used: the design fills it along one side.
        QVERIFY(qAbs(layout.scale - std::min(screen.width() / 1440.0, screen.height() / 900.0)) < 1e-9);
    }

    // At 1440 by 900 the scale is 1, so the design pixels come back unchanged. The third egg sits
    // 8 pixels higher than the other two.
    void layoutAtTheDesignSize()
    {
        const GiftLayout layout = GiftLayout::forScreen(QSize(1440, 900));
        QCOMPARE(layout.eggs[0], QRect(224, 288, 209, 265));
        QCOMPARE(layout.eggs[1], QRect(600, 288, 209, 265));
        QCOMPARE(layout.eggs[2], QRect(984, 280, 209, 265));
        QCOMPARE(layout.picture.size(), QSize(313, 311));
        QCOMPARE(layout.nameTop, layout.picture.y() + 311 + 17);
        // The tip line ends 13 pixels above the bottom of the screen.
        QCOMPARE(layout.tipBottom, 900 - 13);
        // No screen at all gives empty places, not a crash.
        const GiftLayout none = GiftLayout::forScreen(QSize(0, 0));
        QVERIFY(none.eggs[0].isEmpty());
        QVERIFY(none.picture.isEmpty());
    }

    // The last screen is used so that on a multi-screen machine the stage must move off the
    // primary screen.
    void opensOnTheChosenScreen()
    {
        Harness h;
        QScreen *screen = QGuiApplication::screens().last();
        h.gift.showOn(screen);
        QVERIFY(QTest::qWaitForWindowExposed(&h.gift));
        QCOMPARE(h.gift.screen(), screen);
        // The geometry is polled because the window manager may settle the frameless window's size
        // later.
        QTRY_COMPARE(h.gift.geometry(), screen->geometry());
        QCOMPARE(h.gift.currentLayout().picture, GiftLayout::forScreen(screen->geometry().size()).picture);
        QCOMPARE(h.child<QLabel>("Picture1")->geometry(), h.gift.currentLayout().picture);
        QVERIFY(h.gift.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(findByText<QRadioButton>(&h.gift, QStringLiteral("图片滚动模式"))->isChecked());
        QCOMPARE(h.child<QLabel>("lblTip")->text(), PrizeShow::tipText(PrizeShow::Mode::PictureRolling));
        for (QAbstractButton *egg : h.eggs())
            QVERIFY(egg && egg->isHidden());
    }

    // A prize file ending in .jpg is shown by its name without the extension. The photo comes from
    // the prize folder, and the label's accessible name matches its text.
    void mirrorsTheRoll()
    {
        Harness h;
        writePhoto(h.folder.path() + QStringLiteral("/电视机.jpg"), QSize(400, 300), Qt::darkGreen);
        h.draw.setEntries({QStringLiteral("电视机.jpg")});
        h.openFullScreen();
        auto *name = h.child<QLabel>("Label1");
        auto *picture = h.child<QLabel>("Picture1");
        auto *notFound = h.child<QLabel>("Label2");
        // The space bar toggles the prize window's roll; each stop writes one line.
        QTest::keyClick(&h.gift, Qt::Key_Space);
        QVERIFY(h.draw.isRolling());
        QTRY_COMPARE(name->text(), QStringLiteral("电视机"));
        QCOMPARE(QAccessible::queryAccessibleInterface(name)->text(QAccessible::Name), QStringLiteral("电视机"));
        // The running roll takes the photo from the worker when it is not at hand yet.
        QTRY_VERIFY(!picture->pixmap().isNull());
        // The photo is scaled to fill the picture label exactly.
        QCOMPARE(picture->pixmap().size(), picture->size());
        QVERIFY(notFound->isHidden());
        QTest::keyClick(&h.gift, Qt::Key_Space);
        QVERIFY(!h.draw.isRolling());
        // Only the stop wrote a line.
        QCOMPARE(h.historyLines(), QStringList{kLine + QStringLiteral("电视机")});

        // A prize without a photo: the not-found label as in the prize window.
        h.draw.setEntries({QStringLiteral("冰箱")});
        QTest::keyClick(&h.gift, Qt::Key_Space);
        QTRY_COMPARE(name->text(), QStringLiteral("冰箱"));
        QVERIFY(notFound->isVisible());
        QVERIFY(picture->pixmap().isNull());
        QTest::keyClick(&h.gift, Qt::Key_Space);
        // The second stop adds a second line, so there is one line per stop whether or not a photo
        // exists.
        QCOMPARE(h.historyLines().size(), 2);
    }

    // Choosing golden-egg mode during a roll stops it, and the stop writes exactly one history
    // line for the prize then shown.
    void eggsDuringARollWriteOneLine()
    {
        Harness h;
        h.draw.setEntries({QStringLiteral("电视机"), QStringLiteral("冰箱")});
        h.openFullScreen();
        QTest::keyClick(&h.gift, Qt::Key_Space);
        QVERIFY(h.draw.isRolling());
        // The test waits for at least one tick so that a prize is on show before the mode changes.
        QSignalSpy ticked(&h.draw, &PrizeDraw::shownChanged);
        QVERIFY(ticked.wait(5000));
        QTest::mouseClick(findByText<QRadioButton>(&h.gift, QStringLiteral("砸金蛋模式")), Qt::LeftButton);
        QCOMPARE(h.show.mode(), PrizeShow::Mode::GoldenEgg);
        QVERIFY(!h.draw.isRolling());
        const QStringList lines = h.historyLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first(), kLine + h.draw.shown().name);
        QCOMPARE(h.child<QLabel>("lblTip")->text(), PrizeShow::tipText(PrizeShow::Mode::GoldenEgg));
        for (QAbstractButton *egg : h.eggs())
            QVERIFY(egg->isVisible());
        QVERIFY(h.child<QLabel>("Picture1")->isHidden());
        // Among the eggs the space bar does nothing.
        QTest::keyClick(&h.gift, Qt::Key_Space);
        QVERIFY(!h.draw.isRolling());
        QCOMPARE(h.historyLines().size(), 1);
    }

    void smashIsSkippedByAKeyOrAClick_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addRow("key") << true;
        QTest::addRow("click") << false;
    }

    // During the shake, either the space bar or a click anywhere on the stage ends the smash at
    // once. The prize is revealed and the egg goes back to where it started.
    void smashIsSkippedByAKeyOrAClick()
    {
        QFETCH(bool, byKey);
        Harness h;
        h.draw.setEntries({QStringLiteral("电视机")});
        h.openFullScreen();
        QTest::mouseClick(findByText<QRadioButton>(&h.gift, QStringLiteral("砸金蛋模式")), Qt::LeftButton);
        QAbstractButton *egg = h.eggs().at(1);
        // The egg's position is saved first because the shake moves it; the last check proves the
        // skip puts it back.
        const QPoint home = egg->pos();
        QTest::mouseClick(egg, Qt::LeftButton);
        QVERIFY(h.gift.smashing());
        if (byKey)
            QTest::keyClick(&h.gift, Qt::Key_Space);
        else
            QTest::mouseClick(&h.gift, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!h.gift.smashing());
        QVERIFY(h.child<QLabel>("Picture1")->isVisible());
        QCOMPARE(h.child<QLabel>("Label1")->text(), QStringLiteral("电视机"));
        QCOMPARE(egg->pos(), home);
    }

    // A click on an egg picks a prize, which the show keeps apart from the draw. After a shake the
    // picture replaces all three eggs, and a click on it brings them back. The loop repeats this
    // for each egg.
    void smashingWithOneEntry()
    {
        Harness h;
        writePhoto(h.folder.path() + QStringLiteral("/电视机.jpg"), QSize(400, 300), Qt::darkGreen);
        h.openFullScreen();
        QTest::mouseClick(findByText<QRadioButton>(&h.gift, QStringLiteral("砸金蛋模式")), Qt::LeftButton);
        // An empty list: the warning, and the eggs stay.
        QTest::mouseClick(h.eggs().at(0), Qt::LeftButton);
        // With no entries, one warning appears and the eggs stay in place.
        QCOMPARE(h.boxes.warnings,
                 QStringList{QStringLiteral("候选列表现在是空的，请检查是否已经选择文件或文件内是否有奖品名！")});
        QVERIFY(h.eggs().at(0)->isVisible());

        h.draw.setEntries({QStringLiteral("电视机.jpg")});
        auto *picture = h.child<QLabel>("Picture1");
        for (int i = 0; i < 3; ++i) {
            QAbstractButton *egg = h.eggs().at(i);
            QTest::mouseClick(egg, Qt::LeftButton);
            // The prize is decided on the click; the smashed egg shakes a moment before it shows.
            QCOMPARE(h.show.revealed().name, QStringLiteral("电视机"));
            QVERIFY(h.gift.smashing());
            QVERIFY(picture->isHidden());
            // The timeout allows five times the smash length, so a slow machine does not fail the
            // test.
            QTRY_VERIFY_WITH_TIMEOUT(!h.gift.smashing(), 5 * GiftWindow::smashMilliseconds);
            for (QAbstractButton *other : h.eggs())
                QVERIFY(other->isHidden());
            QVERIFY(picture->isVisible());
            QVERIFY(!picture->pixmap().isNull());
            QCOMPARE(h.child<QLabel>("Label1")->text(), QStringLiteral("电视机"));
            QVERIFY(h.child<QLabel>("Label2")->isHidden());
            // A click on the revealed picture brings the eggs back.
            QTest::mouseClick(picture, Qt::LeftButton);
            QVERIFY(egg->isVisible());
            QVERIFY(picture->isHidden());
        }
        // An egg neither writes history nor changes the prize window.
        QVERIFY(h.historyLines().isEmpty());
        QVERIFY(h.draw.shown().name.isEmpty());
        // The count is still 1, so none of the three smashes warned.
        QCOMPARE(h.boxes.warnings.size(), 1);
        // Only the egg itself takes the click, not the corner of its box.
        QTest::mouseClick(h.eggs().at(0), Qt::LeftButton, {}, QPoint(1, 1));
        // The corner of an egg's box lies outside the egg's shape, so the click is ignored and the
        // egg stays.
        QVERIFY(h.eggs().at(0)->isVisible());
    }

    // Ctrl+L and Ctrl+M step the name size by 2 points, and Return after Ctrl+M lowers it a
    // further 2. At 0 points the name is hidden. Ctrl+C picks the colour through the scripted
    // colour dialog.
    void fontKeysAndColour()
    {
        Harness h;
        h.draw.setEntries({QStringLiteral("冰箱")});
        h.draw.tick();
        h.openFullScreen();
        auto *name = h.child<QLabel>("Label1");
        // The design's points, in proportion to the screen's height.
        auto pixels = [&h](int points) { return qRound(points / 24.0 * h.gift.height() / 14.0); };
        QCOMPARE(name->font().pixelSize(), pixels(24));
        QTest::keyClick(&h.gift, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(name->font().pixelSize(), pixels(26));
        QTest::keyClick(&h.gift, Qt::Key_M, Qt::ControlModifier);
        QTest::keyClick(&h.gift, Qt::Key_Return);
        QCOMPARE(name->font().pixelSize(), pixels(22));
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(&h.gift, Qt::Key_M, Qt::ControlModifier);
        // Twenty steps down stop at 0, not at a negative size.
        QCOMPARE(h.show.nameFontSize(), 0);
        QVERIFY(name->isHidden());
        QTest::keyClick(&h.gift, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(name->isVisible());
        // One step up from 0 shows the name again at 2 points, with at least 1 pixel.
        QCOMPARE(name->font().pixelSize(), qMax(1, pixels(2)));
        // The label stays centred.
        QVERIFY(qAbs(name->geometry().center().x() - h.gift.width() / 2) <= 1);

        // The first answer is a colour and the second is a cancel.
        h.dialogs->colorAnswers = {quint32(0x0000FF), std::nullopt};
        QTest::keyClick(&h.gift, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(h.gift.nameColor(), quint32(0x0000FF));
        // 0x0000FF shows as red, so the stored value keeps red in its low byte.
        QCOMPARE(name->palette().color(QPalette::WindowText), QColor(Qt::red));
        // Cancelled: the colour stays.
        QTest::keyClick(&h.gift, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(h.gift.nameColor(), quint32(0x0000FF));
    }

    // On a projector's screen every text of the stage stays whole and the prize name reads from
    // the back: a fourteenth of the screen's height, smaller only when a long name needs it.
    void textsFollowTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("prize");
        QTest::addRow("1080p") << QSize(1920, 1080) << QStringLiteral("电视机");
        QTest::addRow("1366x768") << QSize(1366, 768) << QStringLiteral("电视机");
        QTest::addRow("reference screen") << QSize(1440, 900) << QStringLiteral("电视机");
        QTest::addRow("long name") << QSize(1366, 768)
                                   << QStringLiteral("家用大容量十公斤全自动变频滚筒洗衣机与烘干机一体机套装礼盒");
    }
    // The stage must first be taken out of full screen, or resize() would have no effect. Each
    // size then checks that the name stays within the screen, and that short names keep at least a
    // fourteenth of its height.
    void textsFollowTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, prize);
        Harness h;
        h.draw.setEntries({prize + QStringLiteral(".jpg")});
        h.draw.tick();
        h.openFullScreen();
        h.gift.showNormal();
        h.gift.resize(screen);
        QTRY_COMPARE(h.gift.size(), screen);
        auto *name = h.child<QLabel>("Label1");
        QTRY_COMPARE(name->text(), prize);
        QVERIFY(name->isVisible());
        const QFontMetrics metrics(name->font());
        QVERIFY2(metrics.horizontalAdvance(prize) <= name->width() && name->geometry().right() < screen.width()
                     && name->x() >= 0,
                 qPrintable(QStringLiteral("%1 px at %2").arg(name->width()).arg(name->x())));
        // Only short names must keep the full size. The long name row may shrink to fit the width.
        if (prize.size() < 10)
            QVERIFY2(name->font().pixelSize() >= screen.height() / 14,
                     qPrintable(QString::number(name->font().pixelSize())));
        // Above the tip line, which stays whole on the screen.
        auto *tip = h.child<QLabel>("lblTip");
        QVERIFY(name->geometry().bottom() < tip->y());
        QVERIFY(tip->geometry().bottom() < screen.height());

        // The not-found text, wrapped, fits its box: nothing cut at top or bottom.
        auto *notFound = h.child<QLabel>("Label2");
        const QRect box = notFound->contentsRect();
        const QRect needed =
            QFontMetrics(notFound->font())
                .boundingRect(QRect(0, 0, box.width(), 1 << 20), Qt::AlignCenter | Qt::TextWordWrap, notFound->text());
        QVERIFY2(needed.height() <= box.height() && needed.width() <= box.width(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(box.width())
                                .arg(box.height())));
        // The mode switches are read in the same proportion as the tip.
        for (const char *option : {"optRolling", "optEggs"}) {
            auto *button = h.child<QRadioButton>(QString::fromLatin1(option));
            // Each switch must use at least 15 points and still fit its text inside the button's
            // width.
            QVERIFY(button->font().pointSizeF() >= 15);
            QVERIFY(QFontMetrics(button->font()).horizontalAdvance(button->text()) < button->width());
        }
    }

    // Esc after a smashed egg: the next time the stage opens on whole eggs, nothing of the last
    // prize left behind them.
    void escapeLeavesNoPrizeBehind()
    {
        // The prize is revealed by skipping the smash. After Escape, opening the stage again must
        // show three eggs and an empty, hidden picture and name.
        Harness h;
        writePhoto(h.folder.path() + QStringLiteral("/电视机.jpg"), QSize(400, 300), Qt::darkGreen);
        h.draw.setEntries({QStringLiteral("电视机.jpg")});
        h.openFullScreen();
        QTest::mouseClick(findByText<QRadioButton>(&h.gift, QStringLiteral("砸金蛋模式")), Qt::LeftButton);
        QTest::mouseClick(h.eggs().at(1), Qt::LeftButton);
        QTest::keyClick(&h.gift, Qt::Key_Space); // skips the smash
        auto *picture = h.child<QLabel>("Picture1");
        auto *name = h.child<QLabel>("Label1");
        QVERIFY(picture->isVisible());
        QCOMPARE(name->text(), QStringLiteral("电视机"));
        QTest::keyClick(&h.gift, Qt::Key_Escape);
        QVERIFY(h.gift.isHidden());
        h.openFullScreen();
        for (QAbstractButton *egg : h.eggs())
            QVERIFY(egg->isVisible());
        QVERIFY(picture->isHidden());
        QVERIFY(picture->pixmap().isNull());
        QVERIFY(name->isHidden());
        QVERIFY(name->text().isEmpty());
    }

    // Escape and close() both hide the stage and show the prize window again. The display mode is
    // kept in the show and not in the window, so it survives hiding.
    void escapeAndCloseGoBack()
    {
        Harness h;
        h.openFullScreen();
        QTest::keyClick(&h.gift, Qt::Key_Escape);
        QVERIFY(h.gift.isHidden());
        QVERIFY(h.prizeWindow.isVisible());
        // The mode survives hiding.
        h.show.setMode(PrizeShow::Mode::GoldenEgg);
        h.openFullScreen();
        QVERIFY(findByText<QRadioButton>(&h.gift, QStringLiteral("砸金蛋模式"))->isChecked());
        // A screen reader's toggle chooses a mode as a click does.
        QVERIFY(assistiveToggle(findByText<QRadioButton>(&h.gift, QStringLiteral("图片滚动模式"))));
        // The assistive toggle changes the show's mode, not just the radio button.
        QCOMPARE(h.show.mode(), PrizeShow::Mode::PictureRolling);
        h.gift.close();
        QVERIFY(h.gift.isHidden());
        QVERIFY(h.prizeWindow.isVisible());
    }

    // Before a source is set the title label shows the default text. Once a source is given, both
    // the label and the window title follow what it returns.
    void titleFollowsTheMainWindow()
    {
        Harness h;
        const QString main = QStringLiteral("Velmora随机抽取器 5.2.6   2026-01-05 09:03:07");
        QCOMPARE(h.child<QLabel>("lblTitle")->text(), QStringLiteral("Velmora随机抽取器 5.2.6"));
        h.gift.setTitleSource([&main] { return main; });
        // The new title is polled because it may arrive after this call rather than during it.
        QTRY_COMPARE(h.child<QLabel>("lblTitle")->text(), main);
        QCOMPARE(h.gift.windowTitle(), main);
    }
};

QTEST_MAIN(TestGiftWindow)
#include "tst_giftwindow.moc"
