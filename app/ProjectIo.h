#pragma once

#include "ProjectFile.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

struct AppContext;
class BatchFrame;
class DrawSession;
class MainWindow;
class ProjectWindow;
class VelmoraApplication;

// One window's keys in a project file. A complete save or load runs the main window's keys
// first, then every part in the order it was added: the prize window's, then the multi-box
// window's.
struct ProjectPart
{
    QString name;
    // Writes the part's keys into the file at path (keeping the file's other lines).
    std::function<ProjectFile::SaveResult(const QString &path)> save;
    // Restores the part from the file read once for all parts; reports its own key failures and
    // goes on.
    std::function<void(const ProjectFile::Loaded &loaded)> load;
};

// Project files on the main window's side: CreatePRJ and LoadPRJ (the current layout),
// LoadGcFile and LoadProject (the older comma layout), the file drops on the main window and on
// the rolling display, the project named on the command line, and the project settings window
// `form11` behind the menu item `gc`.
//
// The state comes from and goes to the draw session and the batch frame through their own
// interfaces. What lives in windows not built here (the layout button, the speed slider, the
// prize and multi-box windows) is reached through the hooks below.
class ProjectIo : public QObject
{
    Q_OBJECT

public:
    ProjectIo(AppContext &context, DrawSession &session, MainWindow &mainWindow, VelmoraApplication &application);
    ~ProjectIo() override;

    // --- Hooks of other windows ---
    void addPart(ProjectPart part);
    // "抽奖品" / "多文本抽取" chosen by a load: their window takes over from the main window.
    void setKindHandOff(std::function<void(Project::DrawKind kind)> handOff);
    // The layout button ("高级>>" / "<<简洁"): what `Smode` saves, and the caption an older
    // project sets. Without it `Smode` is not written.
    void setLayoutAccess(std::function<Project::LayoutMode()> mode,
                         std::function<void(const QString &caption)> setCaption);
    // The host window's speed slider. Without it the last stored position is kept here, so that
    // the key still travels from one project to the next.
    void setSpeedAccess(std::function<int()> get, std::function<void(int position)> set);

    // The project settings window `form11`, built when first asked for.
    ProjectWindow &projectWindow();

    // --- The main window's part ---
    Project::MainPart captureMain() const;
    // LoadPRJ's restore, in its order; each failure is one warning, and its control keeps its state.
    void applyMain(const Project::MainPart &part, const Project::Failures &failures, bool report = true);
    // LoadProject: what an older project yields; nothing is reported.
    void applyOlder(const Project::OlderProject &older);

    // CreatePRJ. False (after its warning) when the file was not written.
    bool createPRJ(const QString &path);
    // LoadPRJ. False when the file does not exist or could not be read.
    bool loadPRJ(const QString &path);
    // LoadGcFile: current-layout files by their keys, others at the commas; failures silent.
    void loadGcFile(const QString &path);
    // LoadProject(text).
    void loadProject(const QString &text);

    // The whole project: main window, then every part.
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
    BatchFrame &batchFrame() const;
    void setWindowLayout(bool maximised);

    AppContext &m_context;
    DrawSession &m_session;
    MainWindow &m_mainWindow;
    QList<ProjectPart> m_parts;
    std::function<void(Project::DrawKind)> m_kindHandOff;
    std::function<Project::LayoutMode()> m_layoutMode;
    std::function<void(const QString &)> m_setLayoutCaption;
    std::function<int()> m_getSpeed;
    std::function<void(int)> m_setSpeed;
    int m_storedSpeed = Project::kSpeedMin;
    ProjectWindow *m_projectWindow = nullptr;
    QWidget *m_display = nullptr;
};
