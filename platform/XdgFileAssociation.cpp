#include "XdgFileAssociation.h"

#include "FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

const char16_t kTypeDescription[] = u"Velmora随机抽取器工程文件";
const char16_t kOpenCaption[] = u"使用Velmora随机抽取器打开此工程文件";

#ifndef Q_OS_WIN
// Writes only when the content differs, so a start that changes nothing touches no file.
// Sets *changed when the file was (re)written.
bool writeIfChanged(const QString &path, const QByteArray &content, bool *changed, QString *error)
{
    const FileUtil::ReadResult current = FileUtil::readFile(path, content.size());
    if (current.ok && current.bytes == content) {
        *changed = false;
        return true;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("无法创建文件夹 ") + QFileInfo(path).absolutePath();
        return false;
    }
    const FileUtil::Result written = FileUtil::writeFile(path, content);
    if (!written.ok) {
        *error = written.error;
        return false;
    }
    *changed = true;
    return true;
}

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}
#endif

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

XdgFileAssociation::XdgFileAssociation(const QString &dataHome)
    : m_dataHome(dataHome)
{ }

QString XdgFileAssociation::dataHome() const
{
    if (!m_dataHome.isEmpty())
        return m_dataHome;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString XdgFileAssociation::desktopEntryPath() const
{
    return dataHome() + QStringLiteral("/applications/velmora-qelvo.desktop");
}

QString XdgFileAssociation::mimePackagePath() const
{
    return dataHome() + QStringLiteral("/mime/packages/velmora-qelvo-vmprj.xml");
}

QString XdgFileAssociation::execLine(const QString &programPath)
{
    // Inside a quoted argument '"', '`', '$' and '\' take a backslash; the string-value rules
    // of the entry then double every backslash, and '%' is written '%%'.
    QString quoted;
    for (const QChar c : programPath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + QStringLiteral("\" %f");
}

bool XdgFileAssociation::recordProgramLocation(const QString &programFolder, const QString &programPath, QString *error)
{
#ifdef Q_OS_WIN
    QSettings key(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\vmqelvo"), QSettings::NativeFormat);
    key.setValue(QStringLiteral("setuppath"), QDir::toNativeSeparators(programFolder));
    key.setValue(QStringLiteral("programpath"), QDir::toNativeSeparators(programPath));
    key.sync();
    if (key.status() != QSettings::NoError) {
        setError(error, QStringLiteral("无法写入注册表 HKEY_CURRENT_USER\\SOFTWARE\\vmqelvo"));
        return false;
    }
    return true;
#else
    // The desktop entry written with the project type carries the program's path; nothing else
    // on this platform asks where the program lives.
    Q_UNUSED(programFolder);
    Q_UNUSED(programPath);
    Q_UNUSED(error);
    return true;
#endif
}

bool XdgFileAssociation::registerProjectType(const QString &programPath, QString *error)
{
    // A line break would end the command line early and start a line of its own in the entry;
    // no quoting carries it through every desktop, so such a path is not registered at all.
    if (std::any_of(programPath.cbegin(), programPath.cend(), [](QChar c) { return c < u' ' || c == u'\x7F'; })) {
        setError(error,
                 QStringLiteral("程序所在的路径中含有换行符等控制字符,无法登记工程文件的打开方式:")
                     + QDir::toNativeSeparators(programPath));
        return false;
    }
#ifdef Q_OS_WIN
    const QString program = QDir::toNativeSeparators(programPath);
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes"), QSettings::NativeFormat);
    classes.setValue(QStringLiteral(".vmprj/Default"), QStringLiteral("qelvo.vmprj"));
    classes.setValue(QStringLiteral("qelvo.vmprj/DefaultIcon/Default"), program + QStringLiteral(", 101"));
    classes.setValue(QStringLiteral("qelvo.vmprj/Default"), QString::fromUtf16(kTypeDescription));
    classes.setValue(QStringLiteral("qelvo.vmprj/Shell/Default"), QStringLiteral("read"));
    classes.setValue(QStringLiteral("qelvo.vmprj/Shell/read/Default"), QString::fromUtf16(kOpenCaption));
    // Quoted, so a program folder or a project path with spaces still arrives as one path.
    classes.setValue(QStringLiteral("qelvo.vmprj/Shell/read/Command/Default"),
                     u'"' + program + QStringLiteral("\" \"%1\""));
    classes.sync();
    if (classes.status() != QSettings::NoError) {
        setError(error, QStringLiteral("无法写入注册表 HKEY_CURRENT_USER\\Software\\Classes"));
        return false;
    }
    return true;
#else
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Velmora随机抽取器\n"
                                         "Comment=%1\n"
                                         "Exec=%2\n"
                                         "MimeType=%3;\n"
                                         "Terminal=false\n"
                                         "NoDisplay=true\n")
                              .arg(QString::fromUtf16(kOpenCaption), execLine(programPath), mimeType());
    const QString package =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"%1\">\n"
                       "    <comment>%2</comment>\n"
                       "    <glob pattern=\"*.vmprj\"/>\n"
                       "  </mime-type>\n"
                       "</mime-info>\n")
            .arg(mimeType(), xmlEscaped(QString::fromUtf16(kTypeDescription)));

    QString failure;
    bool entryChanged = false;
    bool packageChanged = false;
    if (!writeIfChanged(desktopEntryPath(), entry.toUtf8(), &entryChanged, &failure)
        || !writeIfChanged(mimePackagePath(), package.toUtf8(), &packageChanged, &failure)) {
        setError(error, failure);
        return false;
    }
    if (packageChanged || !QFileInfo::exists(dataHome() + QStringLiteral("/mime/mime.cache"))) {
        // Without the tool the package still takes effect at the desktop's next database update.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (!tool.isEmpty())
            QProcess::startDetached(tool, {dataHome() + QStringLiteral("/mime")});
    }
    return true;
#endif
}
