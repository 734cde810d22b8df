/*
 * Fills a Platform with the desktop's implementations; the returned struct owns each service and
 * moves to the caller.
 */
#include "Platform.h"

#include "DesktopDialogs.h"
#include "DesktopProcessLauncher.h"
#include "QtTunePlayer.h"
#include "XdgFileAssociation.h"

Platform createDesktopPlatform()
{
    Platform platform;
    platform.tunes = std::make_unique<QtTunePlayerFactory>();
    platform.dialogs = std::make_unique<DesktopDialogs>();
    // The speaker is not set here, so it stays null in the returned struct.
    platform.processes = std::make_unique<DesktopProcessLauncher>();
    platform.fileAssociation = std::make_unique<XdgFileAssociation>();
    return platform;
}
