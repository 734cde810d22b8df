#include "ProjectHooks.h"

#include "FloatingHost.h"
#include "MainWindow.h"
#include "PrizeDraw.h"
#include "ProjectIo.h"

void attachLayoutHook(ProjectIo &projects, MainWindow &mainWindow)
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
}

void attachSpeedHook(ProjectIo &projects, FloatingHost &host, PrizeDraw &prizeDraw)
{
    projects.setSpeedAccess([&host] { return host.rollInterval(); },
                            [&host](int position) { host.setRollInterval(position); });
    QObject::connect(&host, &FloatingHost::rollIntervalChanged, &prizeDraw, &PrizeDraw::setInterval);
}
