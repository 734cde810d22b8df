#include "OnlineService.h"

QString OnlineService::accountCaption() const
{
    return QStringLiteral("帐号:(未登录)");
}
