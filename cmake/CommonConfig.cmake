# Flags shared by every target of the program.
add_library(velmora_common INTERFACE)
target_compile_features(velmora_common INTERFACE cxx_std_20)
target_compile_definitions(velmora_common INTERFACE
    QT_NO_CONTEXTLESS_CONNECT
    QT_DISABLE_DEPRECATED_UP_TO=0x060000)
target_compile_options(velmora_common INTERFACE -Wall -Wextra -Wno-unused-parameter)

# CI builds with warnings as errors; a developer's build only shows them.
option(VELMORA_WERROR "Treat compiler warnings as errors" OFF)
if(VELMORA_WERROR)
    target_compile_options(velmora_common INTERFACE -Werror)
endif()

option(VELMORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VELMORA_SANITIZE)
    target_compile_options(velmora_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    if(VELMORA_FUZZ)
        target_compile_options(velmora_common INTERFACE -fsanitize=fuzzer-no-link)
    else()
        # Light optimisation: the checked build compiles in about half the time it takes at -O3,
        # and the reports keep their inlined frames.
        target_compile_options(velmora_common INTERFACE -O1)
    endif()
    target_link_options(velmora_common INTERFACE -fsanitize=address,undefined)
endif()
