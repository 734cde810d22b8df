#pragma once

#include <QObject>
#include <QString>

struct AppContext;
class MainWindow;
class ManualWindow;

// The help entries of the main window: "操作说明(&H)" (the manual that ships with the program),
// "更新程序", "关于本软件" and "了解"Velmora软件工作室"".
class HelpWiring : public QObject
{
    Q_OBJECT

public:
    HelpWiring(AppContext &context, MainWindow &mainWindow, QString programFolder, QObject *parent = nullptr);
    ~HelpWiring() override;

    // Where the updater sits beside the program.
    static QString updaterPath(const QString &programFolder);
    // The manual's first page beside the program (a build) or in the installed data folder; empty
    // when neither holds one.
    static QString manualPath(const QString &programFolder);

    void showManual();
    void startUpdater();
    void showAbout();
    void openHomePage();
    QString aboutText() const;
    QString homePage() const;

private:
    AppContext &m_context;
    MainWindow &m_mainWindow;
    QString m_programFolder;
    ManualWindow *m_manualWindow = nullptr; // a top-level window, owned here
};
