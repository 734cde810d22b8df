#include "ProjectHooks.h"

#include "FloatingHost.h"
#include "MainWindow.h"
#include "PrizeDraw.h"
#include "ProjectIo.h"

void attachProjectHooks(ProjectIo &projects, MainWindow &mainWindow, FloatingHost &host, PrizeDraw &prizeDraw)
{
    projects.setLayoutAccess(
        [&mainWindow] {
            const QString caption = mainWindow.layoutCaption();
            if (caption == MainLayout::kCompactCaption)
                return Project::LayoutMode::Compact;
            if (caption == MainLayout::kExtendedCaption)
                return Project::LayoutMode::Extended;
            return Project::LayoutMode::None;
        },
        [&mainWindow](const QString &caption) { mainWindow.setLayoutCaption(caption); });
    projects.setSpeedAccess([&host] { return host.rollInterval(); },
                            [&host](int position) { host.setRollInterval(position); });
    QObject::connect(&host, &FloatingHost::rollIntervalChanged, &prizeDraw, &PrizeDraw::setInterval);
}
