#pragma once

#include <QString>

#include <functional>

// The media library's side of one tune player. It is made by the module "velmora_media", opened
// on the first tune, so a run without music never loads the media libraries.
class TuneBackend
{
public:
    virtual ~TuneBackend() = default;
    virtual void setSource(const QString &path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void rewind() = 0;
    virtual bool isPlaying() const = 0;
    // Called when playing reached the end of the tune.
    virtual void setEndHandler(std::function<void()> handler) = 0;
};

// The module's entry point, resolved by name: a new backend the caller owns.
using CreateTuneBackend = TuneBackend *(*)();
inline constexpr char kCreateTuneBackend[] = "velmoraCreateTuneBackend";
