#include "FontWarmup.h"
#include "ManualPictures.h"
#include "ProgramEnd.h"
#include "VelmoraApplication.h"
#include "VerifyCommand.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (const std::optional<int> verified = runVerifyCommand(argc, argv))
        return *verified;
    FontWarmup fonts;
    QApplication application(argc, argv);
    // One look on every desktop: Fusion draws every control alike and takes the system's light
    // or dark palette; its drawing scales cleanly at 1.5x and 2x.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    if (const std::optional<int> pictured = runManualPictures(QApplication::arguments()))
        return *pictured;

    LaunchOptions options = parseCommandLine(QApplication::arguments());
    const bool quitAfterFirstFrame = options.quitAfterFirstFrame;
    options.beforeFirstFont = [&fonts] { fonts.wait(); };
    // The run decides its own ending: a window closed on the way (a dialog while the main window
    // is hidden) must not end it, and its own endings must not ask the windows again.
    QApplication::setQuitOnLastWindowClosed(false);
    ProgramEnd ending;
    VelmoraApplication program(std::move(options));
    QObject::connect(&program, &VelmoraApplication::quitRequested, &ending, &ProgramEnd::endNow, Qt::QueuedConnection);
    if (quitAfterFirstFrame) {
        // Start-up timed from outside ends here: the process goes at once, as a bare window's
        // does in the benchmarks, so tearing the windows down is no part of the figure. Settings
        // are written as they change; nothing is pending.
        QObject::connect(&program, &VelmoraApplication::firstFrameShown, &application, [] {
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(EXIT_SUCCESS);
        });
    }
    program.start();
    return application.exec();
}
