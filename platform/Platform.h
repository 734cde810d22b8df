#pragma once

#include "Dialogs.h"
#include "FileAssociation.h"
#include "ProcessLauncher.h"
#include "Speaker.h"
#include "TunePlayer.h"

#include <memory>

// The platform services one run of the program uses. Tests build one with fakes.
struct Platform
{
    std::unique_ptr<TunePlayerFactory> tunes;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<ProcessLauncher> processes;
    std::unique_ptr<FileAssociation> fileAssociation;
    std::unique_ptr<Speaker> speaker;
};

// The real services of this desktop.
Platform createDesktopPlatform();
