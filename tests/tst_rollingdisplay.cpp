/*
 * Tests the rolling display of the draw. Each test builds its own Session, which starts a TestApp,
 * finds the main window "Form1" and its DrawSession, then drives the session and checks the
 * widgets it feeds. The tests cover how the roll timer is paced and which result confirm fixes.
 * They also check that both list views use uniform rows and that big name lists and number ranges
 * arrive through one model reset. Last, CachedTextLabel must paint within two colour levels of a
 * plain QLabel. initTestCase turns on QStandardPaths test mode before any session starts.
 */
#include "CachedTextLabel.h"
#include "DrawSession.h"
#include "MainWindow.h"
#include "TestApp.h"

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Builds count distinct entries by appending the index to one fixed prefix, e.g. names(3) gives
// the prefix followed by 0, 1 and 2, so no two entries are equal.
QStringList names(int count)
{
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("学生%1").arg(i));
    return list;
}

// The largest difference of one colour channel between two images of the same size.
int largestDifference(const QImage &a, const QImage &b)
{
    // Both images are brought to ARGB32 so each scan line can be read as QRgb values, whatever
    // format grab() produced; the loops walk only x's size, so callers compare sizes first.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // Alpha is not compared; e.g. pixels (255,0,0) and (253,1,0) give 2.
            largest = std::max({largest, std::abs(qRed(p[col]) - qRed(q[col])),
                                std::abs(qGreen(p[col]) - qGreen(q[col])), std::abs(qBlue(p[col]) - qBlue(q[col]))});
        }
    }
    return largest;
}
} // namespace

class TestRollingDisplay : public QObject
{
    Q_OBJECT

private:
    // Holds one running app per test. The constructor returns early on any start-up failure and
    // leaves form or session null instead of failing, so every test checks ready() before using
    // them.
    struct Session
    {
        Session()
        {
            if (!app.start())
                return;
            form = qobject_cast<MainWindow *>(app.window(QStringLiteral("Form1")));
            if (!form)
                return;
            // session is taken only after form was found, so ready() being true means both are
            // set.
            session = &app.app().session();
            form->show();
        }
        bool ready() const { return form && session; }
        template<typename T>
        T *get(const char *name) const
        {
            return app.child<T>(QStringLiteral("Form1"), QString::fromUtf8(name));
        }

        // The app lives exactly as long as the Session, so each test starts its own.
        TestApp app;
        MainWindow *form = nullptr;
        DrawSession *session = nullptr;
    };

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void theFixedResultIsTheEntryLastShown()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->receiveNames(names(200), QStringLiteral("名单.txt"));
        auto *display = s.get<QLabel>("Label1");
        QVERIFY(display);

        // The roll picks once a frame of the screen the display is on.
        const auto *rollTimer = s.session->findChild<QTimer *>(QStringLiteral("rollTimer"));
        QVERIFY(rollTimer);
        const QScreen *screen = display->screen();
        QVERIFY(screen);
        // The interval is one frame in whole milliseconds: at 60 Hz, 1000 / 60 = 16.67 rounds to
        // 17; at 144 Hz it is 7.
        QCOMPARE(rollTimer->interval(), qRound(1000.0 / screen->refreshRate()));

        // Every pick reaches the display as it is made: nothing on screen lags behind the draw.
        int picks = 0;
        int lagging = 0;
        // Slots run in connection order, so this one runs after any slot connected earlier to
        // displayChanged; a label text that differs from display() at that moment counts as lag.
        connect(s.session, &DrawSession::displayChanged, display, [&] {
            ++picks;
            if (display->text() != s.session->display())
                ++lagging;
        });
        QSignalSpy fixed(s.session, &DrawSession::resultFixed);
        for (int round = 0; round < 3; ++round) {
            s.session->start();
            const int before = picks;
            // Waits, with the QTRY default timeout, until more than three new picks arrived in
            // this round, so the roll is really moving before confirm.
            QTRY_VERIFY(picks > before + 3);
            const QString shown = display->text();
            // Confirm must fix the entry visible at that instant: resultFixed is emitted before
            // confirm returns, both display and entry equal shown, the label keeps it, and it
            // becomes the last entry of the shields list.
            s.session->confirm();
            QCOMPARE(fixed.size(), round + 1);
            const auto result = fixed.last().at(0).value<DrawSession::Result>();
            QCOMPARE(result.display, shown);
            QCOMPARE(result.entry, shown);
            QCOMPARE(display->text(), shown);
            QCOMPARE(s.session->pool().shields().entries().last(), shown);
        }
        // Counted over all three rounds together.
        QCOMPARE(lagging, 0);
    }

    void listViewsUseUniformRows()
    {
        Session s;
        QVERIFY(s.ready());
        // QListView's uniformItemSizes lets the view size every row from one item, which matters
        // for the 30,000-row and million-row lists tested below.
        for (const char *name : {"List1", "List2"}) {
            auto *view = s.get<QListView>(name);
            QVERIFY2(view, name);
            QVERIFY2(view->uniformItemSizes(), name);
        }
    }

    void handingOverNamesFillsTheListsInOneReset()
    {
        Session s;
        QVERIFY(s.ready());
        // One old entry is loaded and moved to the shields list first, so both models hold a row
        // before the big hand-over and both must be emptied by it.
        s.session->receiveNames({QStringLiteral("旧")}, QStringLiteral("旧.txt"));
        s.session->shieldAt(0);
        EntryListModel &candidates = s.session->pool().candidates();
        EntryListModel &shields = s.session->pool().shields();
        QSignalSpy candidatesReset(&candidates, &QAbstractItemModel::modelReset);
        QSignalSpy candidatesInserted(&candidates, &QAbstractItemModel::rowsInserted);
        QSignalSpy shieldsReset(&shields, &QAbstractItemModel::modelReset);
        QSignalSpy shieldsInserted(&shields, &QAbstractItemModel::rowsInserted);
        // 30,000 entries must reach each model as one modelReset with no rowsInserted; afterwards
        // List1 shows all of them and List2, the shields, shows none.
        s.session->receiveNames(names(30'000), QStringLiteral("大名单.txt"));
        QCOMPARE(candidatesReset.count(), 1);
        QCOMPARE(candidatesInserted.count(), 0);
        QCOMPARE(shieldsReset.count(), 1);
        QCOMPARE(shieldsInserted.count(), 0);
        QCOMPARE(s.get<QListView>("List1")->model()->rowCount(), 30'000);
        QCOMPARE(s.get<QListView>("List2")->model()->rowCount(), 0);
    }

    void aNumberRangeFillsTheListInOneReset()
    {
        Session s;
        QVERIFY(s.ready());
        s.session->switchKind(DrawSession::Kind::Number);
        // From 1 to 1,000,000 in steps of 1 gives 1,000,000 numbers, so the last row, index
        // 999,999, must read "1000000".
        s.session->setRangeFields(QStringLiteral("1"), QStringLiteral("1000000"), QStringLiteral("1"));
        QSignalSpy reset(&s.session->pool().candidates(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&s.session->pool().candidates(), &QAbstractItemModel::rowsInserted);
        QCOMPARE(s.session->loadRange(), NumberRange::Error::None);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(inserted.count(), 0);
        auto *view = s.get<QListView>("List1");
        QCOMPARE(view->model()->rowCount(), 1'000'000);
        QCOMPARE(view->model()->index(999'999, 0).data().toString(), QStringLiteral("1000000"));
    }

    void cachedTextPaintsAsAPlainLabel_data()
    {
        QTest::addColumn<Qt::Alignment>("alignment");
        QTest::addColumn<QColor>("colour");
        // Two alignments with two colours, so the cached layout is compared both centred and
        // left-aligned.
        QTest::addRow("centred, red") << Qt::Alignment(Qt::AlignCenter) << QColor(255, 0, 0);
        QTest::addRow("left, blue") << Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) << QColor(0, 0, 255);
    }

    void cachedTextPaintsAsAPlainLabel()
    {
        QFETCH(Qt::Alignment, alignment);
        QFETCH(QColor, colour);
        QWidget host;
        host.setAutoFillBackground(true);
        QPalette background = host.palette();
        background.setColor(QPalette::Window, QColor(192, 192, 255));
        host.setPalette(background);
        host.resize(1000, 300);
        QLabel plain(&host);
        CachedTextLabel cached(QString(), &host);
        // Both labels get the same font, alignment, text colour and size, so they differ only in
        // how they paint.
        for (QLabel *label : {&plain, static_cast<QLabel *>(&cached)}) {
            QFont font = label->font();
            font.setPointSize(72);
            label->setFont(font);
            label->setAlignment(alignment);
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, colour);
            label->setPalette(palette);
            label->resize(480, 130);
        }
        // The labels are 130 high, so moving cached to y 150 keeps it clear of plain.
        cached.move(0, 150);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Each text comes back at least once, so the later rounds are painted from pixmaps already
        // cached.
        const QStringList texts{QStringLiteral("张三"), QStringLiteral("欧阳明月"), QStringLiteral("张三"),
                                QStringLiteral("欧阳明月"), QStringLiteral("张三")};
        for (const QString &text : texts) {
            plain.setText(text);
            cached.setText(text);
            const QImage expected = plain.grab().toImage();
            const QImage got = cached.grab().toImage();
            // Sizes are compared first because largestDifference walks only one image's size.
            QCOMPARE(got.size(), expected.size());
            // Up to 2 levels per channel are allowed between the cached pixmap and text drawn
            // directly.
            QVERIFY2(largestDifference(got, expected) <= 2, qPrintable(text));
        }
        // Both texts came back, so both are painted from the cache now.
        QCOMPARE(cached.cachedPixmaps(), 2);
    }
};

QTEST_MAIN(TestRollingDisplay)
#include "tst_rollingdisplay.moc"
