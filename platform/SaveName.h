#pragma once

#include <QString>

// The file ending a save dialog's kind stands for, and adding it to a typed name that has none,
// so that what is saved is listed again by the open dialog of the same kind.
namespace SaveName {

// The ending of the filter's first pattern without its dot: "vmprj" for "工程文件(*.vmprj)";
// empty when the pattern names none ("*").
QString suffixOf(const QString &filter);
// path, or path with "." and the filter's ending when its file name has no ending.
QString completed(const QString &path, const QString &filter);

} // namespace SaveName
