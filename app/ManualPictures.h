#pragma once

#include <QStringList>

#include <optional>

// "velmora --manual-pictures DIR": starts the program against a throw-away data folder, shows
// each window the manual describes and saves it as a PNG picture in DIR, then ends (0: every
// picture written). The build makes the manual's pictures this way, so they always show the
// windows of the program they ship with. Nothing when the command line does not ask for it.
std::optional<int> runManualPictures(const QStringList &arguments);

// The pictures the manual shows, by file name, in the order they are made.
QStringList manualPictureNames();
