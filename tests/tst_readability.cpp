/*
 * Checks that text stays readable by rendering real windows and measuring the contrast between a
 * text colour and the colour that appears right beside its glyphs. renderedContrast finds pixels
 * close to the text colour, tallies the non-text colours one or two pixels away, and takes the
 * most frequent as the background. rendered grabs the whole top-level window and crops it to the
 * label, so whatever is painted behind the label counts. Every measurement is held to
 * ReadableText::kLeastContrast, for the drawn result in both flash phases, the full-screen
 * window's small labels and the floating window with chosen colours; one test checks the measure
 * itself.
 */
#include "TestApp.h"

#include "AppContext.h"
#include "BgrColor.h"
#include "DrawAppearance.h"
#include "DrawSession.h"
#include "FloatingWindow.h"
#include "ReadableText.h"

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QtTest>

namespace {

bool sameColour(QRgb pixel, const QColor &colour)
{
    // A tolerance of 10 per channel absorbs antialiasing: (250, 5, 0) still matches pure red (255,
    // 0, 0).
    constexpr int slack = 10;
    return qAbs(qRed(pixel) - colour.red()) <= slack && qAbs(qGreen(pixel) - colour.green()) <= slack
        && qAbs(qBlue(pixel) - colour.blue()) <= slack;
}

// The contrast of the text colour against what the rendered pixels show right beside the
// glyphs: the most common colour one or two pixels off the text's own pixels (a thin outline
// is all that stands there). Zero when the text is not to be seen at all.
double renderedContrast(const QImage &image, const QColor &text, QString *detail)
{
    QHash<QRgb, int> beside;
    int textPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!sameColour(image.pixel(x, y), text))
                continue;
            ++textPixels;
            // Distances 1 and 2 in four directions give up to eight neighbours for each text
            // pixel.
            for (const int d : {1, 2}) {
                for (const QPoint step : {QPoint(d, 0), QPoint(-d, 0), QPoint(0, d), QPoint(0, -d)}) {
                    const QPoint at = QPoint(x, y) + step;
                    if (!image.rect().contains(at))
                        continue;
                    const QRgb pixel = image.pixel(at);
                    if (!sameColour(pixel, text))
                        ++beside[pixel & 0xFFFFFF];
                }
            }
        }
    }
    // Fewer than 30 matching pixels means the text is not really there, and the 0 returned fails
    // every threshold check.
    if (textPixels < 30 || beside.isEmpty())
        return 0;
    QRgb behind = 0;
    int most = 0;
    // On equal counts the first colour met in hash order is kept.
    for (auto it = beside.cbegin(); it != beside.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            behind = it.key();
        }
    }
    *detail = QStringLiteral("text %1 on %2 (%3 text pixels)")
                  .arg(text.name(), QColor(behind).name(), QString::number(textPixels));
    return ReadableText::contrast(text, QColor(behind));
}

// The label as the window shows it, with everything behind it.
QImage rendered(QWidget *label)
{
    QWidget *window = label->window();
    // Grabbing the top-level window keeps backgrounds painted by parents; RGB32 gives pixel values
    // the colour checks can compare.
    const QImage whole = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // mapTo gives the label's offset within the window, and intersecting with the image keeps the
    // crop inside it.
    const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
    return whole.copy(area.intersected(whole.rect()));
}

QLabel *labelOf(TestApp &app, const QString &window, const QString &label)
{
    return app.child<QLabel>(window, label);
}

} // namespace

class tst_readability : public QObject
{
    Q_OBJECT

private slots:
    // The design's colours (red rolling, yellow flash) and colours an operator may pick, among
    // them the display box's own colour and a mid grey that neither black nor white lifts far.
    void fixedResultInEveryFlashPhase_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("label");
        QTest::addColumn<quint32>("rolling");
        QTest::addColumn<quint32>("flash");
        // Colours are packed quint32 values read by BgrColor::toColor, so 255 is red and 65535
        // yellow, matching the comment above.
        const std::pair<const char *, const char *> views[] = {{"Form1", "Label1"}, {"Form4", "lblDisplay"}};
        const std::tuple<const char *, quint32, quint32> colours[] = {
            {"design's colours", 255, 65535},
            {"white and black", 0xFFFFFF, 0x000000},
            {"box colour and grey", 0xFFC0C0, 0x777777},
            {"blue and green", 0xFF0000, 0x00FF00},
        };
        for (const auto &[window, label] : views) {
            // Two views times four colour pairs make eight rows.
            for (const auto &[name, rolling, flash] : colours)
                QTest::addRow("%s, %s", window, name) << window << label << rolling << flash;
        }
    }

    void fixedResultInEveryFlashPhase()
    {
        QFETCH(QString, window);
        QFETCH(QString, label);
        QFETCH(quint32, rolling);
        QFETCH(quint32, flash);
        TestApp app;
        QVERIFY(app.start());
        DrawAppearance &appearance = app.app().context().appearance;
        appearance.setRollingColor(rolling);
        appearance.setFlashColor(flash);
        DrawSession &session = app.app().session();
        session.loadNames({QStringLiteral("王小明"), QStringLiteral("欧阳娜娜"), QStringLiteral("李华")},
                          QStringLiteral("名单.txt"));
        // Form4 is the full-screen window, reached through the main window's mode action.
        if (window == u"Form4") {
            QAction *fullScreen = app.window(QStringLiteral("Form1"))->findChild<QAction *>("mnuFullScreenMode");
            fullScreen->trigger();
        }
        QLabel *shown = labelOf(app, window, label);
        QVERIFY(shown);
        QTRY_VERIFY(shown->isVisible());
        // start then confirm leaves the session flashing, alternating between the flash and
        // rolling colours.
        session.start();
        session.confirm();
        QVERIFY(session.flashing());
        // Each phase is awaited until the session reports that colour, then the label is rendered
        // and measured.
        for (const quint32 phase : {flash, rolling}) {
            QTRY_COMPARE(session.displayColor(), phase);
            QString detail;
            const double measured = renderedContrast(rendered(shown), BgrColor::toColor(phase), &detail);
            QVERIFY2(measured >= ReadableText::kLeastContrast,
                     qPrintable(QString::number(measured, 'f', 2) + QStringLiteral(": ") + detail));
        }
    }

    // The small print of the full-screen window on its built-in gradient: the hint sits on the
    // gradient's deeper lower end.
    void fullScreenSmallPrint_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addRow("hint") << "lblHint";
        QTest::addRow("count") << "lblCount";
        QTest::addRow("title") << "lblTitle";
    }

    void fullScreenSmallPrint()
    {
        QFETCH(QString, label);
        TestApp app;
        QVERIFY(app.start());
        app.window(QStringLiteral("Form1"))->findChild<QAction *>("mnuFullScreenMode")->trigger();
        QLabel *shown = labelOf(app, QStringLiteral("Form4"), label);
        QVERIFY(shown);
        QTRY_VERIFY(shown->isVisible());
        QString detail;
        const double measured =
            renderedContrast(rendered(shown), shown->palette().color(QPalette::WindowText), &detail);
        QVERIFY2(measured >= ReadableText::kLeastContrast,
                 qPrintable(QString::number(measured, 'f', 2) + QStringLiteral(": ") + detail));
    }

    void floatingWindowWithAnyColours_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("back");
        QTest::addRow("design's colours") << QColor(0, 0, 0) << QColor(192, 255, 255);
        QTest::addRow("yellow on white") << QColor(255, 255, 0) << QColor(255, 255, 255);
        QTest::addRow("grey on grey") << QColor(119, 119, 119) << QColor(136, 136, 136);
        // Equal text and background colours are also expected to render readable text.
        QTest::addRow("same colour") << QColor(0, 128, 0) << QColor(0, 128, 0);
    }

    void floatingWindowWithAnyColours()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, back);
        TestApp app;
        QVERIFY(app.start());
        // One drawn name gives the floating window's label text to measure.
        app.app().session().loadNames({QStringLiteral("王小明")}, QStringLiteral("名单.txt"));
        app.app().session().start();
        app.app().session().confirm();
        auto *floating = qobject_cast<FloatingWindow *>(app.window(QStringLiteral("Frmout")));
        QVERIFY(floating);
        floating->setTextColor(text);
        floating->setBackColor(back);
        floating->show();
        QLabel *shown = floating->findChild<QLabel *>(QStringLiteral("Label1"));
        QTRY_VERIFY(shown->isVisible());
        QString detail;
        const double measured = renderedContrast(rendered(shown), text, &detail);
        QVERIFY2(measured >= ReadableText::kLeastContrast,
                 qPrintable(QString::number(measured, 'f', 2) + QStringLiteral(": ") + detail));
    }

    // The measure itself, against WCAG's own figures.
    void contrastMeasure_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // WCAG's ratio is (lighter + 0.05) / (darker + 0.05) of relative luminance: black on white
        // gives 1.05 / 0.05 = 21, equal colours give 1, and #777 on white about 4.48.
        QTest::addRow("black on white") << QColor(0, 0, 0) << QColor(255, 255, 255) << 21.0;
        QTest::addRow("same") << QColor(10, 200, 30) << QColor(10, 200, 30) << 1.0;
        QTest::addRow("#777 on white") << QColor(0x77, 0x77, 0x77) << QColor(255, 255, 255) << 4.48;
    }

    void contrastMeasure()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // A tolerance of 0.01 accepts the published figures' rounding.
        QVERIFY(qAbs(ReadableText::contrast(a, b) - ratio) < 0.01);
    }
};

// QTEST_MAIN supplies main, creating the application object the widget tests need.
QTEST_MAIN(tst_readability)
#include "tst_readability.moc"
