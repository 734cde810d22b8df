#pragma once

#include "WebApi.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class OnlineService;
class WebTransfer;

// One project kept in the account.
struct CloudProject
{
    QString name;
    QString time; // upload time as the service gives it

    // The visible list entry: name "(" time ")".
    QString caption() const;
    bool operator==(const CloudProject &) const = default;
};

// The account's projects: list, load, delete and upload, each with its own transfer so they can run
// side by side. Each operation reports its end by one signal; the window shows the notice and
// restores the button that started it.
class CloudProjects : public QObject
{
    Q_OBJECT

public:
    struct RefreshOutcome
    {
        std::optional<QList<CloudProject>> projects; // set when the list is to be replaced
        OnlineNotice notice;
    };
    struct RemoveOutcome
    {
        std::optional<RefreshOutcome> refresh; // the refresh that follows a successful delete
        OnlineNotice notice;
    };

    // Writes the current state as a project file at the given path (main window, prize window and
    // multi-box window parts, in that order); false when it could not.
    using ProjectWriter = std::function<bool(const QString &path)>;
    // Loads the project file at the given path into the main, prize and multi-box windows. The file is
    // removed once this returns.
    using ProjectLoader = std::function<void(const QString &path)>;

    static inline const RequestMessages kListMessages{
        QStringLiteral("更新工程列表失败:无法连接到远程服务器,请稍后再试"), QStringLiteral("刷新工程列表时发生错误(")};
    static inline const RequestMessages kLoadMessages{QStringLiteral("读取工程失败:无法连接到远程服务器,请稍后再试"),
                                                      QStringLiteral("读取云端工程时发生错误(")};
    static inline const RequestMessages kDeleteMessages{QStringLiteral("删除工程失败:无法连接到远程服务器,请稍后再试"),
                                                        QStringLiteral("删除工程时发生错误(")};
    static inline const RequestMessages kUploadMessages{QStringLiteral("上传工程失败:无法连接到远程服务器,请稍后再试"),
                                                        QStringLiteral("上传工程文件时发生错误(")};

    CloudProjects(const OnlineService *account, WebApiConfig config, QObject *parent = nullptr);

    // The project list reply ("list" and "time" joined by ".", and "count") as entries.
    static QList<CloudProject> parseList(const JsonValue &reply);
    // The upload's "projectstring": line count, "@", then every line followed by "@".
    static QString projectText(const QStringList &lines);
    // The question before a delete.
    static QString removeQuestion(const CloudProject &project);
    // Checks before an operation starts; a warning when it must not.
    static OnlineNotice checkSelection(bool selected);
    static OnlineNotice checkUploadName(const QString &projectName);

    bool refreshing() const;
    bool loading() const;
    bool removing() const;
    bool uploading() const;

    void refresh();
    void load(const QString &projectName, ProjectLoader loader);
    void remove(const QString &projectName);
    // The caller has checked the name with checkUploadName().
    void upload(const QString &projectName, ProjectWriter writer);

signals:
    void refreshed(const CloudProjects::RefreshOutcome &outcome);
    void loaded(const OnlineNotice &notice);
    void removed(const CloudProjects::RemoveOutcome &outcome);
    void uploaded(const OnlineNotice &notice);

private:
    void runRefresh(WebTransfer *transfer, std::function<void(const RefreshOutcome &)> done);
    void download(const QString &fileName, ProjectLoader loader);

    const OnlineService *m_account;
    WebApiConfig m_config;
    WebTransfer *m_listTransfer;
    WebTransfer *m_loadTransfer;
    WebTransfer *m_deleteTransfer;
    WebTransfer *m_uploadTransfer;
};
