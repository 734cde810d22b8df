#include "VelmoraApplication.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));

    VelmoraApplication program(parseCommandLine(QApplication::arguments()));
    QObject::connect(&program, &VelmoraApplication::quitRequested, &application, &QApplication::quit);
    program.start();
    return application.exec();
}
