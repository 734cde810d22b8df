/*
 * The first call copies the host's current interval into the options before any link exists, so
 * that copy reaches neither the host nor the prize draw.
 */
#include "ProjectHooks.h"

#include "FloatingHost.h"
#include "PrizeDraw.h"
#include "ProjectOptions.h"

void attachSpeedHook(ProjectOptions &options, FloatingHost &host, PrizeDraw &prizeDraw)
{
    options.setSpeed(host.rollInterval());
    QObject::connect(&host, &FloatingHost::rollIntervalChanged, &options, &ProjectOptions::setSpeed);
    QObject::connect(&options, &ProjectOptions::speedChanged, &host, &FloatingHost::setRollInterval);
    QObject::connect(&host, &FloatingHost::rollIntervalChanged, &prizeDraw, &PrizeDraw::setInterval);
}
