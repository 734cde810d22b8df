#pragma once

class MessageMeans;
struct OnlineNotice;

// Shows what an online operation reported the way the operator expects it: a warning box, a
// toast or an information box; nothing for an empty notice.
void showOnlineNotice(MessageMeans &messages, const OnlineNotice &notice);
