/*
 * Opens each window of the application, shrinks it to the smallest size it accepts, and fails if
 * any visible control then overlaps a sibling, has text wider or taller than itself, or sticks out
 * of its parent. open reaches each window through the main window by emitting a signal, ticking a
 * check box or triggering a named action. faults walks the widget tree with isControl and
 * textWidth to collect readable fault lines. settle must run after every resize so the geometries
 * are read only once the layouts have placed their children.
 */
#include "TestApp.h"

#include "DrawSession.h"
#include "MainWindow.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QtTest>

namespace {

// An empty opener leaves just the main window. Three openers have their own paths, and any other
// opener is taken as an action name, whose action must exist and be enabled.
void open(TestApp &app, const QString &opener)
{
    auto *main = qobject_cast<MainWindow *>(app.window(QStringLiteral("Form1")));
    QVERIFY(main);
    if (opener.isEmpty())
        return;
    if (opener == u"nameImport") {
        emit main->nameImportRequested();
        return;
    }
    if (opener == u"questionImport") {
        emit main->questionImportRequested();
        return;
    }
    if (opener == u"privacy") {
        main->findChild<QCheckBox *>(QStringLiteral("Check3"))->setChecked(true);
        return;
    }
    QAction *action = main->action(opener);
    QVERIFY2(action && action->isEnabled(), qPrintable(opener));
    action->trigger();
}

// The controls an operator reads or uses; frames and panels only hold them.
bool isControl(const QWidget *widget)
{
    // Empty labels are left out because they show nothing an operator could read.
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QAbstractScrollArea *>(widget);
}

// The width a control needs for its whole text on one line, or 0 when it has none to show so.
int textWidth(const QWidget *widget)
{
    QString text;
    int extra = 0;
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        // Wrapped or rich text has no single-line width, so such labels are skipped by returning
        // 0.
        if (label->wordWrap() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
            return 0;
        text = label->text();
        // Adds the margin on both sides plus whatever frame the label's contents rect leaves
        // outside.
        extra = 2 * label->margin() + label->width() - label->contentsRect().width();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        // Icon-only tool buttons show no text, so they need no text width.
        if (const auto *tool = qobject_cast<const QToolButton *>(widget);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return 0;
        text = button->text();
        if (qobject_cast<const QCheckBox *>(widget) || qobject_cast<const QRadioButton *>(widget)) {
            const QStyle *style = widget->style();
            // Check boxes and radio buttons also need room for their indicator and the gap before
            // the label; push buttons get no extra.
            extra = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget)
                + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget);
        }
    }
    // Mnemonic markers take no width, so "&Open" is measured as "Open".
    text.remove(u'&');
    if (text.isEmpty())
        return 0;
    int widest = 0;
    // For text on several lines, the widest line decides the width.
    for (const QString &line : text.split(u'\n'))
        widest = qMax(widest, widget->fontMetrics().horizontalAdvance(line));
    return widest + extra;
}

// What is wrong with the controls under `root` as the window shows them now: controls of one
// parent over each other, texts wider or taller than their control, controls cut by their parent.
QStringList faults(QWidget *root)
{
    QStringList found;
    QWidget *window = root->window();
    // The window's own rect in its own coordinates, against which each control's mapped rect is
    // tested.
    const QRect shownArea = window->rect();
    auto name = [](const QWidget *w) {
        const QString text = qobject_cast<const QAbstractButton *>(w) ? static_cast<const QAbstractButton *>(w)->text()
            : qobject_cast<const QLabel *>(w)                         ? static_cast<const QLabel *>(w)->text()
                                                                      : QString();
        return QStringLiteral("%1 %2 \"%3\"")
            .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text.left(20));
    };
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    QList<QWidget *> controls;
    for (QWidget *w : all) {
        // Hidden widgets, plain containers and separate top-level windows are not judged.
        if (!w->isVisibleTo(window) || !isControl(w) || w->isWindow())
            continue;
        // Beyond the window's edge (a frame the compact strip leaves below): not on show at all.
        const QRect onWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!onWindow.intersects(shownArea))
            continue;
        // Parts of a composite control (a spin box's edit, a view's scroll buttons) are its own affair.
        if (w->parentWidget() && isControl(w->parentWidget()))
            continue;
        controls.append(w);
        const int needed = textWidth(w);
        // For example, a text needing 120 px in a 100 px control is reported as "text 120 px in
        // 100 px".
        if (needed > w->width())
            found.append(QStringLiteral("%1: text %2 px in %3 px").arg(name(w)).arg(needed).arg(w->width()));
        // Height is only checked for controls that have measurable text, since textWidth returns 0
        // for the rest.
        if (needed > 0 && w->fontMetrics().height() > w->height())
            found.append(QStringLiteral("%1: text %2 px high in %3 px")
                             .arg(name(w))
                             .arg(w->fontMetrics().height())
                             .arg(w->height()));
        const QWidget *parent = w->parentWidget();
        // Both rects are in the parent's coordinates, so any pixel outside the parent's rect
        // counts as cut.
        if (parent && !parent->rect().contains(w->geometry()))
            found.append(QStringLiteral("%1: cut by its parent (%2,%3 %4x%5 in %6x%7)")
                             .arg(name(w))
                             .arg(w->x())
                             .arg(w->y())
                             .arg(w->width())
                             .arg(w->height())
                             .arg(parent->width())
                             .arg(parent->height()));
    }
    // Every pair is compared once, but only siblings can overlap. QRect::intersects is false for
    // rects that merely share an edge, so adjacent controls pass.
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j) {
            const QWidget *a = controls.at(i);
            const QWidget *b = controls.at(j);
            if (a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
                found.append(QStringLiteral("%1 overlaps %2").arg(name(a), name(b)));
        }
    }
    return found;
}

void settle(QWidget *window)
{
    // The layouts place their children on the posted request; the main window on its resize.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (window->layout())
        window->layout()->activate();
    QCoreApplication::sendPostedEvents();
}

} // namespace

class tst_minimumsize : public QObject
{
    Q_OBJECT

private slots:
    void smallestSizeKeepsEveryControlWhole_data()
    {
        // Each row gives the object name of the window to check and the opener that shows it.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("opener");
        QTest::addRow("主窗口") << "Form1"
                                << "";
        QTest::addRow("导入姓名") << "Frmdao"
                                  << "nameImport";
        QTest::addRow("系统设置") << "Form10"
                                  << "mnuSystemSettings";
        QTest::addRow("工程设置") << "form11"
                                  << "gc";
        QTest::addRow("悬浮窗设置") << "frmoutset"
                                    << "mnuFloatSettings";
        QTest::addRow("投诉与建议") << "Form6"
                                    << "mnuFeedback";
        QTest::addRow("登录") << "frmlogin"
                              << "mnuAccount";
        QTest::addRow("抽取公平性报告") << "frmFairness"
                                        << "mnuFairness";
        QTest::addRow("可验证抽取") << "VerifyDraw"
                                    << "mnuVerifiableDraw";
        QTest::addRow("导入题目") << "Frmdao1"
                                  << "questionImport";
        QTest::addRow("历史记录") << "CHistory"
                                  << "mnuViewHistory";
        QTest::addRow("隐私保护设置") << "Protect"
                                      << "privacy";
    }

    void smallestSizeKeepsEveryControlWhole()
    {
        QFETCH(QString, window);
        QFETCH(QString, opener);
        TestApp app;
        QVERIFY(app.start());
        open(app, opener);
        QWidget *shown = app.window(window);
        QVERIFY(shown);
        QTRY_VERIFY(shown->isVisible());
        settle(shown);
        // As small as the window lets itself be made.
        shown->resize(1, 1);
        settle(shown);
        QVERIFY2(shown->width() > 1 && shown->height() > 1, "no minimum size");
        const QStringList found = faults(shown);
        QVERIFY2(found.isEmpty(),
                 qPrintable(QStringLiteral("at %1x%2: ").arg(shown->width()).arg(shown->height())
                            + found.join(QStringLiteral("; "))));
    }

    // The main window's old overlaps at 700 x 400: the options over "多文件抽取", "高级>>" over "确定".
    void mainWindowRefusesWhatCutsItsControls()
    {
        TestApp app;
        QVERIFY(app.start());
        QWidget *main = app.window(QStringLiteral("Form1"));
        QTRY_VERIFY(main->isVisible());
        main->resize(700, 400);
        settle(main);
        // A width above 700 shows the window refused the size instead of cutting its controls.
        QVERIFY(main->width() > 700);
        const QStringList found = faults(main);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    }

    void listCaptionsHoldAMillion()
    {
        TestApp app;
        QVERIFY(app.start());
        QWidget *main = app.window(QStringLiteral("Form1"));
        QTRY_VERIFY(main->isVisible());
        // The window is maximized so the list frame has its full room before the long captions
        // arrive.
        main->showMaximized();
        QTRY_VERIFY(main->isMaximized());
        DrawPool &pool = app.app().session().pool();
        // Both lists are filled with a million entries, so the captions must hold seven-digit
        // counts.
        pool.candidates().replaceWithRange(1, 1, 1000000);
        pool.shields().replaceWithRange(1, 1, 1000000);
        QWidget *lists = app.child<QWidget>(QStringLiteral("Form1"), QStringLiteral("Frame3"));
        QVERIFY(lists);
        auto *candidates = lists->findChild<QRadioButton *>(QStringLiteral("Option4"));
        auto *shields = lists->findChild<QRadioButton *>(QStringLiteral("Option3"));
        // The captions update after the pool changes, so these comparisons retry until the texts
        // appear.
        QTRY_COMPARE(candidates->text(), QStringLiteral("候选:(1000000)"));
        QTRY_COMPARE(shields->text(), QStringLiteral("屏蔽:1000000人"));
        settle(main);
        // Only the list frame is judged, since it holds the two captions under test.
        const QStringList found = faults(lists);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(tst_minimumsize)
#include "tst_minimumsize.moc"
