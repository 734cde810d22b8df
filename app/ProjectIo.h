#pragma once

#include "ProjectBinding.h"
#include "ProjectFile.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

struct AppContext;
class BatchPanel;
class DrawSession;
class MainWindow;
class ProjectOptions;
class ProjectWindow;
class VelmoraApplication;

// Project files on the main window's side: the current key layout, the older comma layout, the
// file drops on the main window and on the rolling display, the project named on the command
// line, and the project settings window `form11` behind the menu item `gc`.
//
// The state comes from and goes to the engine objects through the project binding; the windows
// follow those objects.
class ProjectIo : public QObject
{
    Q_OBJECT

public:
    ProjectIo(AppContext &context, DrawSession &session, ProjectOptions &options, BatchPanel &batch,
              MainWindow &mainWindow, VelmoraApplication &application);
    ~ProjectIo() override;

    // The engine objects a project fills; the other draws add themselves here.
    ProjectBinding &binding() { return m_binding; }

    // The project settings window `form11`, built when first asked for.
    ProjectWindow &projectWindow();

    // Writes the main window's keys. False (after its warning) when the file was not written.
    bool saveMainPart(const QString &path);
    // Reads the main window's keys. False when the file does not exist or could not be read.
    bool loadMainPart(const QString &path);
    // Current-layout files by their keys, others at the commas; failures silent.
    void loadAnyLayout(const QString &path);
    // An older project's text, already read.
    void loadOlderText(const QString &text);

    // The whole project: the main part, then the prize and the multi-box parts.
    bool saveAll(const QString &path);
    bool loadAll(const QString &path);

    // The project named on the command line (a double-click on the desktop), in either layout.
    void openFromCommandLine(const QString &path);

    // Drops: the main window checks the file kind first; the rolling display takes any file.
    void fileDroppedOnWindow(const QString &path);
    void fileDroppedOnDisplay(const QString &path);

signals:
    // The project settings window was built: the account side attaches its cloud buttons.
    void projectWindowBuilt(ProjectWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void warnAll(const Project::Failures &failures);
    void applyMain(const Project::MainPart &part, const Project::Failures &failures, bool report = true);

    AppContext &m_context;
    ProjectOptions &m_options;
    MainWindow &m_mainWindow;
    ProjectBinding m_binding;
    ProjectWindow *m_projectWindow = nullptr;
    QWidget *m_display = nullptr;
};
