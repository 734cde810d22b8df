#pragma once

#include <QString>

class MessageMeans;

// The check behind the music switch "开启": warns about each tune file that is missing (or asks
// for both files to be chosen first). True when music may be switched on.
bool checkTuneFiles(MessageMeans &messages, const QString &workingPath, const QString &stopPath);
