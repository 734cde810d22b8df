/*
 * Builds the services of one program run over a temporary folder and adds small file helpers for
 * tests. The constructor's member initializers run in declaration order, so paths, settings,
 * random, messages and the context each receive inputs that are already built. The platform can
 * have its dialogs or process starts swapped for recorders, the history folder can be read back
 * one day at a time, and touch and writePhoto create files together with the folders above them.
 */
#include "TestServices.h"

#include "HistoryLog.h"
#include "TextCodec.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <memory>

TestServices::TestServices(quint64 seed)
    : paths(dir.path())
    , settings(paths.settingsFile())
    , random(seed)
    , messages(boxes)
    , context{paths, settings, random, clock, messages, platform, appearance}
{ }

ScriptedDialogs *TestServices::scriptDialogs()
{
    auto owned = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs *dialogs = owned.get();
    // The platform now owns the recorder; the raw pointer handed back stays usable only while the
    // platform keeps this object.
    platform.dialogs = std::move(owned);
    return dialogs;
}

FakeProcessLauncher *TestServices::fakeProcesses()
{
    auto owned = std::make_unique<FakeProcessLauncher>();
    FakeProcessLauncher *processes = owned.get();
    platform.processes = std::move(owned);
    return processes;
}

QStringList TestServices::historyLinesOn(const QDate &day) const
{
    const QString path = QDir(paths.historyFolder()).filePath(HistoryLog::fileNameFor(day));
    const TextCodec::ReadResult read = TextCodec::readFile(path);
    // A file that cannot be read gives an empty list, the same result as a day with no lines
    // logged.
    return read.ok ? TextCodec::splitLines(read.text) : QStringList();
}

void touch(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY and QCOMPARE return only from this void helper, so a failure here is recorded but
    // the calling test keeps running past the call.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void writePhoto(const QString &path, const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(image.save(path, "JPG"));
}
