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

# Modules: shared libraries the program opens when it first needs them (formats/ProgramModule),
# so that the large libraries they link (media, printing, network) stay out of start-up.
# All of them are built into one folder, which the program searches after its installed one.
include(GNUInstallDirs)
set(VELMORA_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)
set(VELMORA_INSTALLED_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/velmora)

# velmora_add_module(<name> SOURCES ... LIBRARIES ... USED_BY <static library>)
function(velmora_add_module name)
    cmake_parse_arguments(ARG "" "USED_BY" "SOURCES;LIBRARIES" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} velmora_common)
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${VELMORA_MODULE_DIR} AUTOMOC OFF)
    # Whatever links the user also gets the module built.
    add_dependencies(${ARG_USED_BY} ${name})
    install(TARGETS ${name} LIBRARY DESTINATION ${VELMORA_INSTALLED_MODULE_DIR})
endfunction()
