#pragma once

#include <thread>

// Fontconfig reads its configuration and its font caches the first time a font is looked up,
// which in this program is while the main window is being built. Started on a second core while
// Qt itself starts up, that reading is done by the time the first window asks for a font.
//
// Construct it before the application object and call wait() before the first text is measured;
// fontconfig is safe to initialise from another thread, and waiting keeps Qt from starting a
// second initialisation of its own while the first is still running. Where the
// desktop has no fontconfig this does nothing.
class FontWarmup
{
public:
    FontWarmup();
    ~FontWarmup();
    FontWarmup(const FontWarmup &) = delete;
    FontWarmup &operator=(const FontWarmup &) = delete;

    void wait();

private:
    std::thread m_thread;
};
