#pragma once

#include <QWidget>

#include <functional>

struct AppContext;
class ProjectOptions;
class QLineEdit;
class QPushButton;

// The project settings window `form11` ("工程设置"): the project name, and the buttons that save
// the whole prepared draw into a project file and open one again. The reading and writing itself
// is the program's (the actions below); this window asks for the file and reports the outcome.
// The name it shows and edits is the project's own (ProjectOptions).
class ProjectWindow : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        // Writes every part into the file; false when the file was not written (the action has
        // reported why).
        std::function<bool(const QString &path)> save;
        // Reads every part; false when the file could not be read.
        std::function<bool(const QString &path)> load;
        // The older comma layout, main window only; reports nothing.
        std::function<void(const QString &path)> loadOlder;
    };

    ProjectWindow(AppContext &context, ProjectOptions &options, Actions actions, QWidget *parent = nullptr);

    QString projectName() const;
    void setProjectName(const QString &name);
    // "生成工程并上传" and "读取帐号中的工程": enabled only while a user is logged in.
    void setCloudEnabled(bool enabled);
    // What "生成工程并上传" runs with the project name: false when nothing was started (the action
    // has said why), otherwise finishUpload() follows, never before the action returns.
    void setUploadAction(std::function<bool(const QString &projectName)> upload);
    void upload();
    void finishUpload();
    QPushButton *uploadButton() const { return m_upload; }
    QPushButton *accountProjectsButton() const { return m_accountProjects; }

    // The three project buttons.
    void saveProject();
    void openProject();
    void openOlderProject();

signals:
    // "读取帐号中的工程": the user window with the account's projects.
    void accountProjectsRequested();

private:
    AppContext &m_context;
    ProjectOptions &m_options;
    Actions m_actions;
    std::function<bool(const QString &)> m_uploadAction;
    bool m_cloudEnabled = false;
    bool m_uploading = false;
    QLineEdit *m_name = nullptr;
    QPushButton *m_upload = nullptr;
    QPushButton *m_accountProjects = nullptr;
};
