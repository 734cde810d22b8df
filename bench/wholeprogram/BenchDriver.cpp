// The real program's side of the whole-program benchmarks. It starts the program in-process, as
// the window tests do, and drives it only through what stays put while the program changes:
// the start-up, the name receiver every importer uses, and the controls' object names.
//
//   velmora-benchdriver libraries        prints the libraries mapped at the main window's first
//                                        frame, and how many of them are media, print or network
//   velmora-benchdriver roll N SECONDS   N names rolling in the main window; prints the process
//                                        CPU time
//   velmora-benchdriver confirm          "确定" with 10^6 candidates; prints the median time
//   velmora-benchdriver range            the number range 1 to 10^6; prints its time and memory
//   velmora-benchdriver import FILE      the first reading and hand-over of a name file from the
//                                        import window, in a fresh process
//
// Message boxes are recorded instead of shown, and neither the file association nor any
// program start leaves the process; the settings skip the notice, the login and the updater.

#include "BenchCommon.h"

#include "DataPaths.h"
#include "DrawSession.h"
#include "FileAssociation.h"
#include "MessageMeans.h"
#include "NameReceiver.h"
#include "ProcessLauncher.h"
#include "TextCodec.h"
#include "VelmoraApplication.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

class SilentBoxes : public MessageBoxes
{
public:
    void warning(QWidget *, const QString &, const QString &text) override { shown.append(text); }
    void information(QWidget *, const QString &, const QString &text) override { shown.append(text); }
    bool question(QWidget *, const QString &, const QString &text) override
    {
        shown.append(text);
        return true;
    }
    QStringList shown;
};

class NoAssociation : public FileAssociation
{
public:
    bool recordProgramLocation(const QString &, const QString &, QString *) override { return true; }
    bool registerProjectType(const QString &, QString *) override { return true; }
};

class NoProcesses : public ProcessLauncher
{
public:
    bool startDetached(const QString &, const QStringList &) override { return true; }
    bool openUrl(const QString &) override { return true; }
    bool openDocument(const QString &) override { return true; }
};

template<typename T>
T *control(const VelmoraApplication &program, const char *window, const char *name)
{
    QWidget *top = program.window(QString::fromLatin1(window));
    T *found = top ? top->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!found) {
        std::fprintf(stderr, "no control %s in %s\n", name, window);
        std::exit(3);
    }
    return found;
}

// Lets the event loop run for a while, as an operator's pause does.
void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

class Run
{
public:
    Run()
    {
        // Skip the notice window, the automatic login and the updater: none of them is measured.
        TextCodec::writeFile(m_data.filePath(QStringLiteral("qelvo.cgj")),
                             QStringLiteral("[System]\r\nVCheck=0\r\n[User]\r\nALogin=0\r\n[Else]\r\nWXtip=1\r\n"));
    }

    QString dataDir() const { return m_data.path(); }

    VelmoraApplication &start()
    {
        LaunchOptions options;
        options.dataDir = m_data.path();
        options.messageBoxes = &m_boxes;
        options.platform.fileAssociation = std::make_unique<NoAssociation>();
        options.platform.processes = std::make_unique<NoProcesses>();
        m_program = std::make_unique<VelmoraApplication>(std::move(options));
        return *m_program;
    }

    // Starts the program and runs the event loop until start-up has finished.
    VelmoraApplication &startAndWait()
    {
        VelmoraApplication &program = start();
        QEventLoop loop;
        QObject::connect(&program, &VelmoraApplication::startupFinished, &loop, &QEventLoop::quit);
        program.start();
        if (!program.isStarted())
            loop.exec();
        return program;
    }

private:
    QTemporaryDir m_data;
    SilentBoxes m_boxes;
    std::unique_ptr<VelmoraApplication> m_program;
};

int libraries()
{
    Run run;
    VelmoraApplication &program = run.start();
    QObject::connect(&program, &VelmoraApplication::firstFrameShown, &program, [] {
        const QStringList mapped = Bench::mappedLibraries();
        int heavy = 0;
        for (const QString &path : mapped) {
            for (const char *name : {"Multimedia", "PrintSupport", "Network", "TextToSpeech", "pulse", "gstreamer",
                                     "libzip", "libcrypto"}) {
                if (path.contains(QString::fromLatin1(name))) {
                    ++heavy;
                    break;
                }
            }
        }
        Bench::report("libraries", double(mapped.size()));
        Bench::report("heavy", double(heavy));
        Bench::endNow();
    });
    program.start();
    return QCoreApplication::exec();
}

int roll(int count, double seconds)
{
    Run run;
    VelmoraApplication &program = run.startAndWait();
    NameReceiver &receiver = program.session();
    receiver.receiveNames(Bench::names(count), QStringLiteral("名单.txt"));
    pause(200);
    const double before = Bench::processCpuSeconds();
    control<QPushButton>(program, "Form1", "cmdGetRandomLine")->click();
    pause(int(seconds * 1000));
    const double cpu = Bench::processCpuSeconds() - before;
    control<QPushButton>(program, "Form1", "Command2")->click();
    Bench::report("cpu_s", cpu);
    return 0;
}

int confirm()
{
    Run run;
    VelmoraApplication &program = run.startAndWait();
    control<QCheckBox>(program, "Form1", "Check1")->setChecked(true); // the result leaves the candidates
    NameReceiver &receiver = program.session();
    receiver.receiveNames(Bench::names(1'000'000), QStringLiteral("名单.txt"));
    auto *start = control<QPushButton>(program, "Form1", "cmdGetRandomLine");
    auto *confirmButton = control<QPushButton>(program, "Form1", "Command2");
    std::vector<double> times;
    for (int round = 0; round < 15; ++round) {
        pause(100);
        start->click();
        pause(100);
        QElapsedTimer timer;
        timer.start();
        confirmButton->click();
        // Until the lists and the display have caught up.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        pause(600); // the flash after the result
    }
    Bench::report("ms", median(times));
    return 0;
}

int range()
{
    Run run;
    VelmoraApplication &program = run.startAndWait();
    control<QRadioButton>(program, "Form1", "optNumber")->click();
    control<QLineEdit>(program, "Form1", "txtsz")->setText(QStringLiteral("1"));
    control<QLineEdit>(program, "Form1", "Text1")->setText(QStringLiteral("1000000"));
    control<QLineEdit>(program, "Form1", "Text10")->setText(QStringLiteral("1"));
    pause(100);
    const double before = Bench::residentMegabytes();
    QElapsedTimer timer;
    timer.start();
    control<QPushButton>(program, "Form1", "szfw")->click();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    Bench::report("ms", ms);
    Bench::report("mb", Bench::residentMegabytes() - before);
    return 0;
}

int import(const QString &file)
{
    Run run;
    const DataPaths paths(run.dataDir());
    QDir().mkpath(paths.nameFolder());
    const QString entry = QFileInfo(file).fileName();
    if (!QFile::copy(file, QDir(paths.nameFolder()).filePath(entry)))
        return 1;
    VelmoraApplication &program = run.startAndWait();
    control<QPushButton>(program, "Form1", "cmdImportNames")->click();
    auto *files = control<QListWidget>(program, "Frmdao", "List1");
    const QList<QListWidgetItem *> items = files->findItems(entry, Qt::MatchExactly);
    if (items.isEmpty())
        return 1;
    QPushButton *handOver = nullptr;
    for (QPushButton *button : program.window(QStringLiteral("Frmdao"))->findChildren<QPushButton *>()) {
        if (button->text() == u"导入已读取的姓名")
            handOver = button;
    }
    if (!handOver)
        return 1;
    pause(100);
    QElapsedTimer timer;
    timer.start();
    items.first()->setSelected(true); // reads the file (a workbook: its first worksheet)
    const int read = control<QListView>(program, "Frmdao", "List2")->model()->rowCount();
    handOver->click();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    Bench::report("ms", double(timer.nsecsElapsed()) / 1e6);
    Bench::report("names", read);
    return read > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    const QStringList arguments = QApplication::arguments();
    const QString mode = arguments.value(1);
    if (mode == u"libraries")
        return libraries();
    if (mode == u"roll" && arguments.size() >= 4)
        return roll(arguments.at(2).toInt(), arguments.at(3).toDouble());
    if (mode == u"confirm")
        return confirm();
    if (mode == u"range")
        return range();
    if (mode == u"import" && arguments.size() >= 3)
        return import(arguments.at(2));
    std::fprintf(stderr, "usage: velmora-benchdriver libraries|roll N SECONDS|confirm|range|import FILE\n");
    return 2;
}
