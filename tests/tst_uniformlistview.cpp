/*
 * Tests UniformListView against a plain QListView with uniform item sizes. A Pair holds both views
 * on two models fed the same rows and applies every removal and append to both. compare() checks
 * that they give the same row rectangles, scroll range, page step and hit tests. laidOutRows()
 * shows whether the uniform view laid its rows out again: removals must not. Appends first refill
 * places freed by removals, and only an append beyond them, a model reset or emptying lays rows
 * out anew.
 */
#include "DrawPool.h"
#include "UniformListView.h"

#include <QScrollBar>
#include <QtTest>

namespace {
// Builds prefix+"0" up to prefix+(count-1); for example, rows(3) gives three entries ending in 0,
// 1 and 2, and a count of 0 gives an empty list.
QStringList rows(int count, const QString &prefix = QStringLiteral("行"))
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(prefix + QString::number(i));
    return list;
}

// The same list in the uniform view and in a plain QListView, side by side.
struct Pair
{
    explicit Pair(int count)
    {
        fastModel.replace(rows(count));
        plainModel.replace(rows(count));
        fast.setModel(&fastModel);
        plain.setModel(&plainModel);
        plain.setUniformItemSizes(true);
        // The cast gives the initializer list a single element type, QListView *, so both views go
        // through the same loop.
        for (QListView *view : {static_cast<QListView *>(&fast), &plain}) {
            // Both views get the same size, so their scroll ranges and page steps can be compared
            // value for value.
            view->resize(200, 300);
            view->show();
        }
        settle();
    }

    static void settle()
    {
        // Three rounds of event processing let the events posted by the previous step run before
        // anything is measured.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void removeRow(int row)
    {
        // Each change is made to both models, so they stay equal row for row; compare() checks
        // this first.
        fastModel.takeAt(row);
        plainModel.takeAt(row);
    }

    void append(const QString &text)
    {
        fastModel.append(text);
        plainModel.append(text);
    }

    // Both views show the same rows in the same places and scroll the same way.
    void compare() const
    {
        settle();
        QCOMPARE(fastModel.entries(), plainModel.entries());
        QCOMPARE(fast.verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum());
        QCOMPARE(fast.verticalScrollBar()->pageStep(), plain.verticalScrollBar()->pageStep());
        // Every row's rectangle is compared, including those scrolled out of view. indexAt is
        // checked only for rows whose centre lies in the viewport.
        for (int row = 0; row < fastModel.rowCount(); ++row) {
            const QRect rect = fast.visualRect(fastModel.index(row));
            QCOMPARE(rect, plain.visualRect(plainModel.index(row)));
            if (fast.viewport()->rect().contains(rect.center()))
                QCOMPARE(fast.indexAt(rect.center()).row(), row);
        }
    }

    UniformListView fast;
    QListView plain;
    EntryListModel fastModel;
    EntryListModel plainModel;
};
} // namespace

class TestUniformListView : public QObject
{
    Q_OBJECT

private slots:
    void removalsKeepTheLayoutAndMatchAPlainView_data()
    {
        QTest::addColumn<QList<int>>("removed");
        QTest::addRow("first") << QList<int>{0};
        QTest::addRow("last") << QList<int>{199};
        // The rows are removed one after another, so each number refers to the list left by the
        // previous removal.
        QTest::addRow("middle, several") << QList<int>{100, 50, 10, 120};
        QTest::addRow("the current row") << QList<int>{5};
    }

    void removalsKeepTheLayoutAndMatchAPlainView()
    {
        QFETCH(QList<int>, removed);
        Pair pair(200);
        // All 200 rows are laid out once, when the Pair is built; the same count at the end shows
        // that removals added no layout.
        QCOMPARE(pair.fast.laidOutRows(), 200);
        // Row 5 is current in both views, so the "current row" case removes it and then checks
        // which row each view makes current.
        pair.fast.setCurrentIndex(pair.fastModel.index(5));
        pair.plain.setCurrentIndex(pair.plainModel.index(5));
        for (int row : removed) {
            pair.removeRow(row);
            pair.compare();
        }
        // No row was laid out again for the removals.
        QCOMPARE(pair.fast.laidOutRows(), 200);
        QCOMPARE(pair.fast.currentIndex().row(), pair.plain.currentIndex().row());

        // At the end of the scroll range the last row is in view in both.
        pair.fast.scrollToBottom();
        pair.plain.scrollToBottom();
        pair.compare();
        // The last index after the removals: for example, 200 rows with one removed gives 198.
        const int last = pair.fastModel.rowCount() - 1;
        QVERIFY(pair.fast.viewport()->rect().intersects(pair.fast.visualRect(pair.fastModel.index(last))));
        QCOMPARE(pair.fast.verticalScrollBar()->value(), pair.plain.verticalScrollBar()->value());
    }

    void appendsFillFreedPlacesAndThenLayOutAgain()
    {
        // Removing rows 10 and 20 frees two places. The first two appends refill them and leave 50
        // laid-out rows. The third append finds no free place, so the count grows to 51.
        Pair pair(50);
        pair.removeRow(10);
        pair.removeRow(20);
        pair.append(QStringLiteral("回来甲"));
        pair.compare();
        QCOMPARE(pair.fast.laidOutRows(), 50);
        pair.append(QStringLiteral("回来乙"));
        pair.compare();
        QCOMPARE(pair.fast.laidOutRows(), 50);
        // Past the rows laid out the view takes QListView's own way.
        pair.append(QStringLiteral("新"));
        pair.compare();
        QCOMPARE(pair.fast.laidOutRows(), 51);
        pair.fast.scrollToBottom();
        pair.plain.scrollToBottom();
        pair.compare();
    }

    void resetsAndEmptyingLayOutAgain()
    {
        Pair pair(30);
        // Replacing the model's contents counts as a reset, so the view lays out all 500 new rows.
        pair.fastModel.replace(rows(500, QStringLiteral("新")));
        pair.plainModel.replace(rows(500, QStringLiteral("新")));
        pair.compare();
        QCOMPARE(pair.fast.laidOutRows(), 500);
        // Removing row 0 until nothing is left ends with a scroll range of 0 in both views.
        while (pair.fastModel.rowCount() > 0)
            pair.removeRow(0);
        pair.compare();
        QCOMPARE(pair.fast.verticalScrollBar()->maximum(), 0);
    }
};

QTEST_MAIN(TestUniformListView)
#include "tst_uniformlistview.moc"
