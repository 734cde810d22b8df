/*
 * Checks EdgeAutoHide::step, which takes a window's rectangle, the pointer position and the screen
 * size and returns the window's next top-left corner. In these rows a window touching an edge
 * slides off it unless the pointer is inside, and 3 pixels stay on screen: at x 0 a 600-wide
 * window goes to -597, and at x 1320 on a 1920 screen it goes to 1917. A hidden window comes back
 * when the pointer is on its visible strip and stays hidden when the pointer is beside it.
 */
#include "EdgeAutoHide.h"

#include <QtTest>

class TestEdgeAutoHide : public QObject
{
    Q_OBJECT

private slots:
    void step_data()
    {
        // A 1920 x 1080 screen and a 600 x 300 window; 50 twips are 3 1/3 pixels.
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addRow("top, pointer below: slides up")
            << QRect(100, 0, 600, 300) << QPoint(300, 400) << QPoint(100, -297);
        // The pointer at (800, 100) is level with the window but right of its span of x 100 to
        // 699, so it counts as outside.
        QTest::addRow("top, pointer beside: slides up")
            << QRect(100, 0, 600, 300) << QPoint(800, 100) << QPoint(100, -297);
        QTest::addRow("top, pointer inside: stays") << QRect(100, 0, 600, 300) << QPoint(300, 100) << QPoint(100, 0);
        QTest::addRow("top, hidden, pointer touches the edge")
            << QRect(100, -297, 600, 300) << QPoint(300, 1) << QPoint(100, 0);
        // x 50 is left of the hidden window's span, which starts at 100, so the visible strip is
        // not touched.
        QTest::addRow("top, hidden, pointer at the edge but beside")
            << QRect(100, -297, 600, 300) << QPoint(50, 1) << QPoint(100, -297);
        QTest::addRow("left, pointer right of it") << QRect(0, 200, 600, 300) << QPoint(700, 300) << QPoint(-597, 200);
        QTest::addRow("left, hidden, pointer touches")
            << QRect(-597, 200, 600, 300) << QPoint(1, 300) << QPoint(0, 200);
        QTest::addRow("right, pointer left of it")
            << QRect(1320, 200, 600, 300) << QPoint(100, 300) << QPoint(1917, 200);
        QTest::addRow("right, hidden, pointer touches")
            << QRect(1917, 200, 600, 300) << QPoint(1918, 300) << QPoint(1320, 200);
        QTest::addRow("bottom, pointer above") << QRect(100, 780, 600, 300) << QPoint(300, 100) << QPoint(100, 1077);
        QTest::addRow("bottom, hidden, pointer touches")
            << QRect(100, 1077, 600, 300) << QPoint(300, 1078) << QPoint(100, 780);
        QTest::addRow("corner: top and left") << QRect(0, 0, 600, 300) << QPoint(900, 900) << QPoint(-597, -297);
        QTest::addRow("away from every edge") << QRect(500, 400, 600, 300) << QPoint(0, 0) << QPoint(500, 400);
    }

    void step()
    {
        QFETCH(QRect, window);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, topLeft);
        // Every row uses the same 1920 x 1080 screen.
        QCOMPARE(EdgeAutoHide::step(window, pointer, QSize(1920, 1080)), topLeft);
    }
};

QTEST_GUILESS_MAIN(TestEdgeAutoHide)
#include "tst_edgeautohide.moc"
