#pragma once

#include <QString>

#include <memory>

// Reads a text aloud. say() returns at once; the speech follows in the background, and a new
// text cuts off one still being read.
class Speaker
{
public:
    virtual ~Speaker() = default;
    virtual void say(const QString &text) = 0;
};

// The desktop's voice: Qt's text-to-speech where the build has it, else the espeak-ng program.
// Nothing is loaded before the first say().
std::unique_ptr<Speaker> createDesktopSpeaker();
