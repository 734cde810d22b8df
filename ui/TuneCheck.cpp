/*
 * Checks both tune paths: an empty path gives a single request to choose the files, and otherwise
 * each missing file gets its own warning, so two missing files give two warnings.
 */
#include "TuneCheck.h"

#include "MessageMeans.h"

#include <QFileInfo>

bool checkTuneFiles(MessageMeans &messages, const QString &workingPath, const QString &stopPath)
{
    if (workingPath.isEmpty() || stopPath.isEmpty()) {
        messages.warning(QStringLiteral("请先选择好音乐文件再点击【开启】按钮"));
        return false;
    }
    bool ok = true;
    for (const QString &path : {workingPath, stopPath}) {
        if (!QFileInfo::exists(path)) {
            messages.warning(QStringLiteral("找不到音乐文件:") + path + QStringLiteral(",请重新设置"));
            ok = false;
        }
    }
    return ok;
}
