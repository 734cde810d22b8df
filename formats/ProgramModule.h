#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

// The parts of the program that need large libraries (media playback, printing, the network)
// live in modules of their own, opened when first used, so the program shows its first window
// without loading any of them.
namespace ProgramModule {

// The folders searched for a module, in order: the installed module folder beside the
// program's, the program's own folder, then the build's module folder.
QStringList searchPath();

// The entry point `symbol` of module `name` ("velmora_media"), or null when the module cannot be
// found or opened or has no such entry. An opened module stays open for the rest of the run.
QFunctionPointer resolve(const QString &name, const char *symbol);

// Whether module `name` is open in this process (the benchmarks and tests check that start-up
// leaves them closed).
bool isLoaded(const QString &name);

} // namespace ProgramModule
