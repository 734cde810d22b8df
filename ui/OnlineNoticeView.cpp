/*
 * Sends a notice's text to the one MessageMeans call that matches its kind; a None notice shows
 * nothing.
 */
#include "OnlineNoticeView.h"

#include "MessageMeans.h"
#include "WebApi.h"

void showOnlineNotice(MessageMeans &messages, const OnlineNotice &notice)
{
    switch (notice.kind) {
    case OnlineNotice::Kind::None:
        return;
    case OnlineNotice::Kind::Warning:
        messages.warning(notice.text);
        return;
    case OnlineNotice::Kind::Toast:
        messages.toast(notice.text);
        return;
    case OnlineNotice::Kind::Information:
        messages.information(notice.text);
        return;
    }
}
