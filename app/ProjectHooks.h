#pragma once

class FloatingHost;
class PrizeDraw;
class ProjectOptions;

// The project's `speed` is the speed slider of the floating window's host window `Form9`: the
// slider and the project options follow each other. The slider also sets the prize roll's
// interval, so a loaded `speed` reaches the prize draw (whose own `aspeed`, loaded after it, has
// the last word).
void attachSpeedHook(ProjectOptions &options, FloatingHost &host, PrizeDraw &prizeDraw);
