/*
 * Lists, loads, deletes and uploads a user's projects on the online service, reporting each
 * outcome through a signal rather than a return value. Each kind of request has its own transfer,
 * so the four busy states are independent. Loading looks the project up and then downloads its
 * file on the same transfer, handing the caller a path to a byte-order-marked temporary copy.
 * Uploading runs the other way: the caller's writer fills a temporary file, which is read back and
 * joined into '@'-separated text, then sent after a probe request. Deleting refreshes the list on
 * the delete transfer once the service confirms.
 */
#include "CloudProjects.h"

#include "FileUtil.h"
#include "OnlineService.h"
#include "TextCodec.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Our own names inside a private folder: neither the project name nor the service's file name ever
// decides where a file goes.
const QString kUploadFile = QStringLiteral("upload.vmprj");
const QString kDownloadFile = QStringLiteral("cloud.vmprj");

// Wraps the temporary-file error text from the given message set, with the concrete reason filled
// in, as a warning.
OnlineNotice temporaryFileError(const RequestMessages &messages, const QString &what)
{
    return OnlineNotice::warning(messages.errorMessage(kTemporaryFileError, what));
}

// The downloaded project for the program's own project reader, with a byte-order mark: guessing
// between UTF-8 and GB18030 can misread a short GB18030 text, a marked file is never misread.
bool writeHandOff(const QString &path, const QString &text, QString *error)
{
    QSaveFile file(path);
    // QSaveFile writes aside and replaces the target only on commit(), so a failed write leaves no
    // half-written project; the short-circuit stops at the first failing step, whose reason
    // errorString() reports.
    if (!file.open(QIODevice::WriteOnly) || file.write("\xEF\xBB\xBF" + text.toUtf8()) < 0 || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// A project file the program has just written: GB18030 as every file it writes, unless it is marked UTF-8.
std::optional<QString> readOwnProject(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // readAll() can return partial data on a read error, so the device error is checked before the
    // bytes are trusted.
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // Unmarked bytes are taken as GB18030 without guessing; invalid sequences become replacement
    // characters rather than a failure.
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}

} // namespace

QString CloudProject::caption() const
{
    // For example, name "A" and time "t" give "A(t)".
    return name + u'(' + time + u')';
}

// Every transfer is parented to this object, so they are destroyed with it.
CloudProjects::CloudProjects(const OnlineService *account, WebApiConfig config, QObject *parent)
    : QObject(parent)
    , m_account(account)
    , m_config(std::move(config))
    , m_listTransfer(new WebTransfer(this))
    , m_loadTransfer(new WebTransfer(this))
    , m_deleteTransfer(new WebTransfer(this))
    , m_uploadTransfer(new WebTransfer(this))
{ }

QList<CloudProject> CloudProjects::parseList(const JsonValue &reply)
{
    // Both fields are dot-separated texts. With list "a.b.c", time "1.2" and count 5 the result is
    // (a,1), (b,2), (c,""): missing times read as empty. An empty list field splits into one empty
    // name, which appears only when count is at least 1.
    const QStringList names = reply.value(QStringLiteral("list")).toText().split(u'.');
    const QStringList times = reply.value(QStringLiteral("time")).toText().split(u'.');
    const double count = reply.value(QStringLiteral("count")).toNumber();
    QList<CloudProject> projects;
    // A count beyond what the lists hold stops at their end rather than inventing entries.
    for (qsizetype i = 0; i < names.size() && i < count; ++i)
        projects.append({names[i], i < times.size() ? times[i] : QString()});
    return projects;
}

QString CloudProjects::projectText(const QStringList &lines)
{
    // The line count leads, and every line, the last included, is followed by '@': ["x","y"] gives
    // "2@x@y@".
    QString text = QString::number(lines.size()) + u'@';
    for (const QString &line : lines)
        text += line + u'@';
    return text;
}

QString CloudProjects::removeQuestion(const CloudProject &project)
{
    return QStringLiteral("你确定要删除工程:") + project.caption() + QStringLiteral("吗？");
}

OnlineNotice CloudProjects::checkSelection(bool selected)
{
    return selected ? OnlineNotice() : OnlineNotice::warning(QStringLiteral("请先选好工程"));
}

OnlineNotice CloudProjects::checkUploadName(const QString &projectName)
{
    // Only the name is checked here.
    return projectName.isEmpty() ? OnlineNotice::warning(QStringLiteral("工程名称和工程时间不得为空")) : OnlineNotice();
}

bool CloudProjects::refreshing() const
{
    return m_listTransfer->isBusy();
}

bool CloudProjects::loading() const
{
    return m_loadTransfer->isBusy();
}

bool CloudProjects::removing() const
{
    return m_deleteTransfer->isBusy();
}

bool CloudProjects::uploading() const
{
    return m_uploadTransfer->isBusy();
}

void CloudProjects::refresh()
{
    // The list transfer keeps refreshing() separate from the refresh that follows a deletion.
    runRefresh(m_listTransfer, [this](const RefreshOutcome &outcome) { emit refreshed(outcome); });
}

void CloudProjects::runRefresh(WebTransfer *transfer, std::function<void(const RefreshOutcome &)> done)
{
    // The transfer is a parameter so that remove() can refresh on its own transfer. The notice is
    // always filled in; projects only when the reply succeeded.
    transfer->fetch(m_config.address(WebRequest::projectList(m_account->openid())), WebRequest::kProjectListTimeout,
                    [done = std::move(done)](const WebResult &result) {
                        const ApiReply reply = WebReply::parse(result);
                        RefreshOutcome outcome;
                        outcome.notice = WebReply::commonNotice(reply, kListMessages);
                        if (reply.succeeded())
                            outcome.projects = parseList(reply.data);
                        done(outcome);
                    });
}

void CloudProjects::load(const QString &projectName, ProjectLoader loader)
{
    // Two steps: a lookup that names the stored file, then a download through the same transfer.
    m_loadTransfer->fetch(m_config.address(WebRequest::projectLookup(m_account->openid(), projectName)),
                          WebRequest::kProjectTimeout, [this, loader = std::move(loader)](const WebResult &result) {
                              const ApiReply reply = WebReply::parse(result);
                              if (!reply.succeeded()) {
                                  emit loaded(WebReply::commonNotice(reply, kLoadMessages));
                                  return;
                              }
                              const QString fileName = reply.data.value(QStringLiteral("projectfilename")).toText();
                              // A lookup without a file name is reported as success, and the
                              // loader is never called.
                              if (fileName.isEmpty()) {
                                  emit loaded(OnlineNotice::information(QStringLiteral("读取工程文件成功")));
                                  return;
                              }
                              download(fileName, loader);
                          });
}

void CloudProjects::download(const QString &fileName, ProjectLoader loader)
{
    m_loadTransfer->fetch(m_config.address(WebRequest::projectDownload(fileName)), WebRequest::kProjectTimeout,
                          [this, loader = std::move(loader)](const WebResult &result) {
                              // Only a transport error stops here; an empty body is caught by the
                              // empty-text check below.
                              if (result.status == WebResult::Status::Error) {
                                  emit loaded(OnlineNotice::warning(
                                      kLoadMessages.errorMessage(result.errorNumber, result.errorDescription)));
                                  return;
                              }
                              // The project file itself, used as it came.
                              const QString text = WebReply::decodeText(result.body);
                              if (text.isEmpty()) {
                                  emit loaded(OnlineNotice::warning(kLoadMessages.connection));
                                  return;
                              }
                              // The loader runs while the folder is still in scope, so it reads
                              // the file before the folder goes at the end of this callback.
                              FileUtil::TempFolder folder;
                              QString error;
                              const QString path = folder.path() + kDownloadFile;
                              if (!folder.isValid()) {
                                  emit loaded(temporaryFileError(kLoadMessages, folder.errorString()));
                                  return;
                              }
                              // A trailing CRLF is added after the downloaded text before it is
                              // written.
                              if (!writeHandOff(path, text + QStringLiteral("\r\n"), &error)) {
                                  emit loaded(temporaryFileError(kLoadMessages, error));
                                  return;
                              }
                              loader(path);
                              emit loaded(OnlineNotice::information(QStringLiteral("读取工程文件成功")));
                          });
}

void CloudProjects::remove(const QString &projectName)
{
    m_deleteTransfer->fetch(m_config.address(WebRequest::projectDelete(m_account->openid(), projectName)),
                            WebRequest::kProjectTimeout, [this](const WebResult &result) {
                                const ApiReply reply = WebReply::parse(result);
                                if (!reply.succeeded()) {
                                    // A failed deletion carries no refresh outcome; a successful
                                    // one reports the refreshed list together with the success
                                    // notice.
                                    emit removed({std::nullopt, WebReply::commonNotice(reply, kDeleteMessages)});
                                    return;
                                }
                                // The refresh reuses the delete transfer, so removing() covers
                                // both the deletion and the list that follows it.
                                runRefresh(m_deleteTransfer, [this](const RefreshOutcome &refresh) {
                                    emit removed({refresh, OnlineNotice::information(QStringLiteral("删除工程成功"))});
                                });
                            });
}

void CloudProjects::upload(const QString &projectName, ProjectWriter writer)
{
    // The text is built inside this block so the temporary folder and file are gone before any
    // network request starts.
    QString text;
    {
        FileUtil::TempFolder folder;
        const QString path = folder.path() + kUploadFile;
        if (!folder.isValid() || !writer(path)) {
            // Reported after returning, like every other outcome.
            const QString what = folder.isValid() ? QStringLiteral("无法生成工程文件") : folder.errorString();
            // A queued call delivers uploaded() after upload() has returned, so callers see the
            // same ordering as for network outcomes.
            QMetaObject::invokeMethod(
                this, [this, what] { emit uploaded(temporaryFileError(kUploadMessages, what)); }, Qt::QueuedConnection);
            return;
        }
        QString error;
        const std::optional<QString> read = readOwnProject(path, &error);
        if (!read) {
            QMetaObject::invokeMethod(
                this, [this, error] { emit uploaded(temporaryFileError(kUploadMessages, error)); },
                Qt::QueuedConnection);
            return;
        }
        // The file is split into lines and packed into the count-prefixed '@' form the upload body
        // carries.
        text = projectText(TextCodec::splitLines(*read));
    } // the folder and the file go here

    // The id is read once so the probe and the post are both made for the same account.
    const QString openid = m_account->openid();
    m_uploadTransfer->fetch(
        m_config.address(WebRequest::uploadProbe(openid, projectName)), WebRequest::kProjectTimeout,
        [this, openid, projectName, text](const WebResult &probe) {
            if (probe.status == WebResult::Status::Error) {
                emit uploaded(
                    OnlineNotice::warning(kUploadMessages.errorMessage(probe.errorNumber, probe.errorDescription)));
                return;
            }
            // Only transport errors and empty replies stop the upload; any other probe reply lets
            // the form be posted, and its content is not examined.
            if (probe.status == WebResult::Status::Empty) {
                emit uploaded(OnlineNotice::warning(kUploadMessages.connection));
                return;
            }
            m_uploadTransfer->postForm(
                m_config.address(WebRequest::upload(openid)), WebRequest::uploadBody(projectName, text),
                WebRequest::kProjectTimeout, [this](const WebResult &result) {
                    const ApiReply reply = WebReply::parse(result);
                    if (reply.succeeded())
                        emit uploaded(OnlineNotice::information(QStringLiteral("生成工程并上传成功！")));
                    else
                        emit uploaded(WebReply::commonNotice(reply, kUploadMessages));
                });
        });
}
