#include "FontWarmup.h"

#include <QtGlobal>

#include <system_error>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#endif

namespace {

void initialiseFontconfig()
{
#if defined(Q_OS_LINUX)
    // Only when Qt brought fontconfig in already: the program does not depend on it itself.
    void *library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return;
    using Init = int (*)();
    if (auto init = reinterpret_cast<Init>(dlsym(library, "FcInit")))
        init();
    dlclose(library);
#endif
}

} // namespace

FontWarmup::FontWarmup()
{
    try {
        m_thread = std::thread(initialiseFontconfig);
    } catch (const std::system_error &) {
        // No thread to spare: Qt initialises fontconfig itself when it first needs a font.
    }
}

FontWarmup::~FontWarmup()
{
    wait();
}

void FontWarmup::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
