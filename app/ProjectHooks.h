#pragma once

class FloatingHost;
class MainWindow;
class PrizeDraw;
class ProjectIo;

// The project keys kept by windows the project side does not build: `Smode` from the main
// window's layout button, `speed` from the speed slider of the floating window's host window
// `Form9`. The slider also sets the prize roll's interval, so a loaded `speed` reaches the prize
// window (whose own `aspeed`, loaded after it, has the last word).
void attachLayoutHook(ProjectIo &projects, MainWindow &mainWindow);
void attachSpeedHook(ProjectIo &projects, FloatingHost &host, PrizeDraw &prizeDraw);
