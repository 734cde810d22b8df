/*
 * Checks the main window's geometry, worked out in twips from the window size, the window state
 * and the measured widths of the display text and the three check boxes. arrange places every
 * part; the box height, the drag bar and the font sizes are further state that widenBox, dropBar
 * and the font steps change between calls and that arrange keeps. Tests copy a layout before
 * arranging it again to show which parts hold still when the window grows too narrow or too short.
 */
#include "MainLayout.h"

#include <QtTest>

using Rect = MainLayout::Rect;
using State = MainLayout::WindowState;

namespace {
// Widths of the three check boxes and of the display's text, in twips.
MainLayout::Measures measures(double displayWidth = 3000)
{
    MainLayout::Measures m;
    m.displayWidth = displayWidth;
    m.shieldCheckWidth = 1500;
    m.hideCheckWidth = 1200;
    m.privacyCheckWidth = 1100;
    return m;
}
} // namespace

class TestMainLayout : public QObject
{
    Q_OBJECT

private slots:
    void designSizeLaysOutAsDrawn()
    {
        MainLayout layout;
        // Each Rect is left, top, width, height; the box is 14505 − 3425 = 11080 wide, the same
        // rule the narrow-window rows rely on.
        layout.arrange(14505, 8445, State::Normal, measures());
        QCOMPARE(layout.box(), (Rect{3120, 600, 11080, 2175}));
        QCOMPARE(layout.dragBar(), (Rect{3360, 2700, 10600, 105}));
        // A left of 8712.5 is half a twip off the grid; toPixels turns it into 581.
        QCOMPARE(layout.confirm(), (Rect{8712.5, 3000, 3495, 375}));
        QCOMPARE(layout.start(), (Rect{5165, 3000, 3495, 375}));
        QCOMPARE(layout.toggle(), (Rect{13105, 3000, 1095, 375}));
        QCOMPARE(layout.listFrame(), (Rect{10740, 3720, 3495, 3705}));
        QCOMPARE(layout.lists().height, 3195.0);
        QCOMPARE(layout.batchFrame(), (Rect{120, 3720, 10405, 3705}));
        QCOMPARE(layout.multiFileFrame(), layout.batchFrame());
        QCOMPARE(layout.questionFrame(), layout.batchFrame());
        QCOMPARE(layout.dividerX(), 10620.0);
        QCOMPARE(layout.dividerTop(), 3830.0);
        QCOMPARE(layout.dividerBottom(), 7425.0);
        // Centred in the batch frame's 10405 × 3705: (10405 − 2535) / 2 = 3935 across and 3720 +
        // 1245 = 4965 down.
        QCOMPARE(layout.methodFrame().left, (10405 - 2535) / 2.0);
        QCOMPARE(layout.methodFrame().top, 3720 + (3705 - 1215) / 2.0);
        QCOMPARE(layout.questionText().width, 10600.0);
        // Centred in the box.
        QCOMPARE(layout.display().left, 3120 + (11080 - 3000) / 2.0);
        // The check boxes run leftward from 390 twips inside the right edge, each overlapping the
        // next by 15: shield at 12615, hide at 11430, privacy at 10345.
        QCOMPARE(layout.shieldCheckLeft(), 14505.0 - 390 - 1500);
        QCOMPARE(layout.hideCheckLeft(), layout.shieldCheckLeft() + 15 - 1200);
        QCOMPARE(layout.privacyCheckLeft(), layout.hideCheckLeft() + 15 - 1100);
        // The frames' insides follow them.
        QCOMPARE(layout.batchResult(), (Rect{120, 1200, 10165, 1905}));
        QCOMPARE(layout.awardResult(), (Rect{120, 840, 8005, 2265}));
        QCOMPARE(layout.awardTable(), (Rect{8230, 840, 2055, 1545}));
        QCOMPARE(layout.batchProgress(), (Rect{120, 3210, 10165, 375}));
        QCOMPARE(layout.multiResult(), (Rect{120, 840, 8005, 2265}));
        QCOMPARE(layout.fileTable(), (Rect{8230, 840, 2055, 2265}));
        QCOMPARE(layout.multiProgress().width, 10165.0);
        QCOMPARE(layout.answer().width, 10205.0);
        QCOMPARE(layout.questionRuleRight(), 10270.0);
    }

    void narrowWindowKeepsPlaces_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("boxMoves");
        // The box is the window's width less 3425, so at 3425 or less it would be 0 or negative
        // and keeps its old width, while 4000 gives 575 and 4100 gives 675.
        QTest::addRow("below 3425: nothing across moves") << 3000.0 << false;
        QTest::addRow("at 3425") << 3425.0 << false;
        QTest::addRow("below 4100: the box shrinks, the frames stay") << 4000.0 << true;
        QTest::addRow("at 4100") << 4100.0 << true;
    }

    void narrowWindowKeepsPlaces()
    {
        QFETCH(double, width);
        QFETCH(bool, boxMoves);
        MainLayout layout;
        layout.arrange(14505, 8445, State::Normal, measures());
        const MainLayout before = layout;
        layout.arrange(width, 8445, State::Normal, measures());
        QCOMPARE(layout.box().width == before.box().width, !boxMoves);
        QCOMPARE(layout.box().left, 3120.0);
        if (!boxMoves) {
            QCOMPARE(layout.start(), before.start());
            QCOMPARE(layout.confirm(), before.confirm());
            QCOMPARE(layout.toggle(), before.toggle());
            // When the box keeps its width, the start, confirm and toggle buttons and the list
            // frame keep their places too.
            QCOMPARE(layout.listFrame().left, before.listFrame().left);
        }
        // In every row the three left frames keep their width, whatever the box does.
        QCOMPARE(layout.batchFrame().width, before.batchFrame().width);
        QCOMPARE(layout.questionFrame().width, before.questionFrame().width);
        QCOMPARE(layout.multiFileFrame().width, before.multiFileFrame().width);
    }

    void aNegativeSizeEndsTheRoutine()
    {
        // 3800 wide: the box becomes 375 wide, the bar would be negative, and the rest of the
        // routine (the caption among it) does not run.
        MainLayout layout;
        layout.arrange(14505, 8445, State::Normal, measures());
        // 3800 − 3425 = 375; the bar keeps its 10600 width, and the caption keeps the value from
        // the Normal arrange until a full arrange in Maximised sets kExtendedCaption.
        layout.arrange(3800, 8445, State::Maximised, measures());
        QCOMPARE(layout.box().width, 375.0);
        QCOMPARE(layout.dragBar().width, 10600.0);
        QCOMPARE(layout.toggleCaption(), MainLayout::kCompactCaption);
        layout.arrange(14505, 8445, State::Maximised, measures());
        QCOMPARE(layout.toggleCaption(), MainLayout::kExtendedCaption);
    }

    void shortWindowKeepsFrameHeights()
    {
        MainLayout layout;
        layout.arrange(14505, 9000, State::Normal, measures());
        const MainLayout before = layout;
        // The compact strip: not above the frames' top + 1020.
        layout.arrange(14505, MainLayout::kCompactHeight, State::Normal, measures());
        QCOMPARE(layout.listFrame().height, before.listFrame().height);
        QCOMPARE(layout.batchFrame().height, before.batchFrame().height);
        QCOMPARE(layout.questionFrame().height, before.questionFrame().height);
        QCOMPARE(layout.lists().height, before.lists().height);
        // The frames' top stays at 3720 however short the window.
        QCOMPARE(layout.listFrame().top, 3720.0);
    }

    void captionFollowsTheWindowState()
    {
        MainLayout layout;
        layout.arrange(20000, 12000, State::Maximised, measures());
        QCOMPARE(layout.toggleCaption(), QStringLiteral("<<简洁"));
        // Minimised keeps the maximised caption; the Normal window below, 4395 twips or 293 pixels
        // high, counts as compact.
        layout.arrange(20000, 12000, State::Minimised, measures());
        QCOMPARE(layout.toggleCaption(), QStringLiteral("<<简洁"));
        layout.arrange(13845, 4395, State::Normal, measures());
        QCOMPARE(layout.toggleCaption(), QStringLiteral("高级>>"));
        QVERIFY(layout.compact());
    }

    void boxHeightSteps()
    {
        MainLayout layout;
        // A fresh box is 2175 high and narrowBox refuses to go lower; each widen adds 100, each
        // narrow takes 100 off, and the question text stays 240 shorter than the box.
        QVERIFY(!layout.narrowBox());
        QCOMPARE(layout.box().height, 2175.0);
        QVERIFY(layout.widenBox());
        QCOMPARE(layout.box().height, 2275.0);
        QCOMPARE(layout.questionText().height, 2035.0);
        QVERIFY(layout.narrowBox());
        QCOMPARE(layout.box().height, 2175.0);
        QVERIFY(!layout.narrowBox());
        for (int i = 0; i < 30; ++i)
            layout.widenBox();
        // Thirty steps of 100 from 2175 give 5175.
        QCOMPARE(layout.box().height, 5175.0);
        layout.arrange(14505, 8445, State::Normal, measures());
        // Start sits 225 below the box's bottom: 600 + 5175 + 225 = 6000.
        QCOMPARE(layout.start().top, 600 + 5175 + 225.0);
        // The bar stays where it is.
        QCOMPARE(layout.dragBar().top, 2700.0);
        // resetBox returns true here because the height changed back to 2175.
        QVERIFY(layout.resetBox());
        QCOMPARE(layout.box().height, 2175.0);
        QCOMPARE(layout.questionText().height, 1935.0);
    }

    void dragBarDrops()
    {
        MainLayout layout;
        // Pressed 60 twips into the bar, let go at 3600: the bar's top goes to 3540.
        QVERIFY(layout.dropBar(3600, 60, false));
        QCOMPARE(layout.dragBar().top, 3540.0);
        // The box height is the bar's top less 540: 3540 − 540 = 3000; the question text is 3540 −
        // 45 − 720 = 2775 high.
        QCOMPARE(layout.box().height, 3000.0);
        QCOMPARE(layout.questionText().height, 3540 - 45 - 720.0);

        // On the bar itself only the bar moves.
        QVERIFY(!layout.dropBar(3650, 60, true));
        QCOMPARE(layout.dragBar().top, 3590.0);
        QCOMPARE(layout.box().height, 3000.0);

        // A drop that leaves the box 540 high or less: from then on only the bar moves…
        QVERIFY(layout.dropBar(1060, 60, false));
        QCOMPARE(layout.box().height, 460.0);
        QVERIFY(!layout.dropBar(3060, 60, false));
        QCOMPARE(layout.dragBar().top, 3000.0);
        QCOMPARE(layout.box().height, 460.0);
        // …until the box is raised again.
        layout.widenBox();
        QVERIFY(layout.dropBar(3060, 60, false));
        QCOMPARE(layout.box().height, 2460.0);

        // A box of no height is not made.
        QVERIFY(!layout.dropBar(560, 60, false));
        QCOMPARE(layout.box().height, 2460.0);
        QCOMPARE(layout.dragBar().top, 3000.0);
    }

    void fontSteps()
    {
        MainLayout layout;
        QCOMPARE(layout.displayPoints(), 72.0);
        // The display font starts at 72 and steps by 5; stepping down stops at 2, and a hundred
        // steps up from the reset reach 572.
        QVERIFY(layout.displayFontUp());
        QCOMPARE(layout.displayPoints(), 77.0);
        while (layout.displayFontDown()) { }
        QCOMPARE(layout.displayPoints(), 2.0);
        layout.displayFontReset();
        QCOMPARE(layout.displayPoints(), 72.0);
        for (int i = 0; i < 100; ++i)
            layout.displayFontUp();
        QCOMPARE(layout.displayPoints(), 572.0);

        QCOMPARE(layout.batchResultPoints(), 15.75);
        // An older project's size for the result box alone; the steps take both boxes from it.
        layout.setBatchResultPoints(12);
        QCOMPARE(layout.awardResultPoints(), 15.75);
        QVERIFY(layout.batchFontUp());
        QCOMPARE(layout.batchResultPoints(), 17.0);
        QCOMPARE(layout.awardResultPoints(), 17.0);
        while (layout.batchFontDown()) { }
        QCOMPARE(layout.batchResultPoints(), 2.0);
        QCOMPARE(layout.awardResultPoints(), 2.0);
        layout.batchFontReset();
        // The batch reset gives 26.25, not the 15.75 a fresh layout starts with.
        QCOMPARE(layout.batchResultPoints(), 26.25);
        QCOMPARE(layout.awardResultPoints(), 26.25);
    }

    void leftAlignedDisplayStays()
    {
        MainLayout layout;
        layout.arrange(14505, 8445, State::Normal, measures(2000));
        // Centred: 3120 + (11080 − 2000) / 2 = 7660; aligned left it sits at 3360 and stays there
        // through a new window size and a resize of the display.
        QCOMPARE(layout.display().left, 3120 + (11080 - 2000) / 2.0);
        layout.alignLeft();
        QCOMPARE(layout.display().left, 3360.0);
        layout.arrange(20000, 12000, State::Maximised, measures(2000));
        layout.displayResized(5000);
        QCOMPARE(layout.display().left, 3360.0);
        layout.alignCentre(5000);
        // Centred again in a box 20000 − 3425 = 16575 wide, and displayResized recentres it for
        // the new width.
        QCOMPARE(layout.display().left, 3120 + (20000 - 3425 - 5000) / 2.0);
        layout.displayResized(1000);
        QCOMPARE(layout.display().left, 3120 + (20000 - 3425 - 1000) / 2.0);
    }

    void twipsAndPixels()
    {
        // Fifteen twips make a pixel: 8712.5 / 15 ≈ 580.8 gives 581, and 4395 / 15 = 293 converts
        // back to exactly 4395.
        QCOMPARE(MainLayout::toPixels(15), 1);
        QCOMPARE(MainLayout::toPixels(4395), 293);
        QCOMPARE(MainLayout::toPixels(8712.5), 581);
        QCOMPARE(MainLayout::toTwips(293), 4395.0);
    }
};

QTEST_GUILESS_MAIN(TestMainLayout)
#include "tst_mainlayout.moc"
