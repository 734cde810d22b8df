// The yardsticks of the whole-program benchmarks: what a bare Qt program takes for the same
// job. tools/bench.sh runs each beside the real program and prints the ratio.
//
//   velmora-yardstick first-frame        a main window with a menu and a 72 pt CJK label; ends
//                                        after its first frame
//   velmora-yardstick libraries          the same window; prints the libraries mapped at its
//                                        first frame
//   velmora-yardstick roll N SECONDS     the window showing N names in turn at 60 Hz; prints the
//                                        process CPU time
//   velmora-yardstick remove             one row out of a plain QStringListModel of 10^6 entries
//   velmora-yardstick range              10^6 numbers in one compact text buffer
//   velmora-yardstick read FILE          the bytes of FILE, in a fresh process

#include "BenchCommon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QStringListModel>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <functional>
#include <vector>

namespace {

class BareWindow : public QMainWindow
{
public:
    BareWindow()
    {
        setWindowTitle(QStringLiteral("Velmora随机抽取器"));
        for (const char16_t *title : {u"文件", u"工程设置(&G)", u"系统设置", u"帮助"}) {
            QMenu *menu = menuBar()->addMenu(QString::fromUtf16(title));
            menu->addAction(QStringLiteral("项目"));
        }
        m_label = new QLabel(QStringLiteral("张三"), this);
        QFont font = m_label->font();
        font.setPointSize(72);
        m_label->setFont(font);
        m_label->setAlignment(Qt::AlignCenter);
        setCentralWidget(m_label);
        resize(800, 600);
    }

    QLabel *label() const { return m_label; }
    // Called once, after the first frame is out.
    std::function<void()> firstFrame;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Paint && firstFrame) {
            std::function<void()> done = std::move(firstFrame);
            firstFrame = nullptr;
            QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
        }
        return QMainWindow::event(event);
    }

private:
    QLabel *m_label;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

int roll(QApplication &application, int count, double seconds)
{
    BareWindow window;
    window.show();
    const QStringList names = Bench::names(count);
    QTimer step;
    step.setTimerType(Qt::PreciseTimer);
    QObject::connect(&step, &QTimer::timeout, &window, [&] {
        window.label()->setText(names.at(QRandomGenerator::global()->bounded(qsizetype(names.size()))));
    });
    double before = 0;
    QTimer::singleShot(200, &window, [&] {
        before = Bench::processCpuSeconds();
        step.start(1000 / 60);
        QTimer::singleShot(int(seconds * 1000), &window, [&] {
            Bench::report("cpu_s", Bench::processCpuSeconds() - before);
            application.quit();
        });
    });
    return application.exec();
}

int removeOne()
{
    QStringListModel model(Bench::names(1'000'000));
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        model.removeRows(500'000 - i, 1);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    Bench::report("ms", median(times));
    return 0;
}

int range()
{
    const double before = Bench::residentMegabytes();
    QElapsedTimer timer;
    timer.start();
    // The numbers' digits back to back, and where each one starts.
    constexpr int count = 1'000'000;
    QByteArray digits(qsizetype(count) * 7, Qt::Uninitialized);
    std::vector<quint32> starts;
    starts.reserve(count);
    char *end = digits.data();
    for (int n = 1; n <= count; ++n) {
        starts.push_back(quint32(end - digits.data()));
        end = std::to_chars(end, digits.data() + digits.size(), n).ptr;
    }
    digits.truncate(end - digits.data());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    Bench::report("ms", ms);
    Bench::report("mb", Bench::residentMegabytes() - before);
    return digits.isEmpty() || starts.empty();
}

int readFile(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    Bench::report("ms", double(timer.nsecsElapsed()) / 1e6);
    return bytes.isEmpty();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString mode = arguments.value(1);
    if (mode == u"first-frame" || mode == u"libraries") {
        BareWindow window;
        window.firstFrame = [mode] {
            if (mode == u"libraries")
                Bench::report("libraries", double(Bench::mappedLibraries().size()));
            Bench::endNow();
        };
        window.show();
        return application.exec();
    }
    if (mode == u"roll" && arguments.size() >= 4)
        return roll(application, arguments.at(2).toInt(), arguments.at(3).toDouble());
    if (mode == u"remove")
        return removeOne();
    if (mode == u"range")
        return range();
    if (mode == u"read" && arguments.size() >= 3)
        return readFile(arguments.at(2));
    std::fprintf(stderr, "usage: velmora-yardstick first-frame|libraries|roll N SECONDS|remove|range|read FILE\n");
    return 2;
}
