#pragma once

#include <QString>

namespace DataFolderChoice {

// The data folder for a program in `programDir` started without one: that folder when it takes
// files (portable use), else the per-user data location. A folder of the installed system (under
// /usr) is never taken, even when it is writable (an administrator's run): its files belong to the
// package manager.
QString forProgramFolder(const QString &programDir);

} // namespace DataFolderChoice
