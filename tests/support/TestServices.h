#pragma once

// The services one run of the program shares, built over a temporary data folder the way the
// program builds them, with recording message boxes and a clock the test sets. Window tests hold
// their windows next to these (usually by deriving), so the windows see one consistent run.

#include "AppContext.h"
#include "DataPaths.h"
#include "DrawAppearance.h"
#include "MessageMeans.h"
#include "Platform.h"
#include "RandomSource.h"
#include "Settings.h"
#include "TestApp.h"

#include <QColor>
#include <QDate>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

struct TestServices
{
    explicit TestServices(quint64 seed = 12345);

    // Replace the platform's dialogs or process starts with recorders; the platform owns them.
    ScriptedDialogs *scriptDialogs();
    FakeProcessLauncher *fakeProcesses();

    // The lines the history log holds for that day, empty when it has none.
    QStringList historyLinesOn(const QDate &day) const;

    QTemporaryDir dir;
    DataPaths paths;
    Settings settings;
    RandomSource random;
    FixedClock clock;
    RecordingMessageBoxes boxes;
    MessageMeans messages;
    Platform platform;
    DrawAppearance appearance;
    AppContext context;
};

// A file of those bytes, with the folders above it.
void touch(const QString &path, const QByteArray &bytes = "x");

// A JPEG photo of one colour, with the folders above it.
void writePhoto(const QString &path, const QSize &size = QSize(640, 480), const QColor &color = QColor(30, 120, 200));
