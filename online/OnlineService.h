#pragma once

#include <QString>

// Account state of the program. The web client is not connected yet: nobody is logged in.
class OnlineService
{
public:
    bool loggedIn() const { return false; }
    QString accountCaption() const;
};
