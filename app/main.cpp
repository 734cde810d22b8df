#include "VelmoraApplication.h"
#include "VerifyCommand.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const std::optional<int> verified = runVerifyCommand(argc, argv))
        return *verified;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));

    VelmoraApplication program(parseCommandLine(QApplication::arguments()));
    QObject::connect(&program, &VelmoraApplication::quitRequested, &application, &QApplication::quit);
    program.start();
    return application.exec();
}
