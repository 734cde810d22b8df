#pragma once

#include <QString>
#include <QStringList>

// What takes a list of names from an importer: the draw session, or a window with a pool of its own.
class NameReceiver
{
public:
    virtual ~NameReceiver() = default;
    // Replaces the receiver's pool by the names; source names the file they came from.
    virtual void receiveNames(const QStringList &names, const QString &source) = 0;
};
