# Cross-builds Oxbloom for Windows x64 on a Debian machine, with Debian's MinGW-w64 (posix threads)
# and static libraries that tools/scripts/build-windows-deps.sh builds into OXBLOOM_WINDOWS_DEPS:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
#         -DOXBLOOM_WINDOWS_DEPS=PREFIX
# tools/scripts/build-windows.sh does all of it. The Windows programs the build and the tests run
# go through Wine (cmake/wine-run.sh), in a Wine prefix of the build tree's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
# The compilers' -posix suffix hides the binutils' prefix from CMake's own search.
foreach(tool AR RANLIB NM OBJCOPY OBJDUMP STRIP)
    string(TOLOWER ${tool} name)
    set(CMAKE_${tool} ${triple}-${name} CACHE FILEPATH "MinGW-w64 ${name}")
endforeach()
set(CMAKE_C_COMPILER_AR ${triple}-gcc-ar-posix)
set(CMAKE_CXX_COMPILER_AR ${triple}-gcc-ar-posix)

set(OXBLOOM_WINDOWS_DEPS "" CACHE PATH "Static MinGW-w64 libraries (tools/scripts/build-windows-deps.sh)")
# CMake reads this file again for each of its compiler checks, which see only the variables named here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OXBLOOM_WINDOWS_DEPS)
if(NOT OXBLOOM_WINDOWS_DEPS OR NOT IS_DIRECTORY "${OXBLOOM_WINDOWS_DEPS}/lib")
    message(FATAL_ERROR "OXBLOOM_WINDOWS_DEPS must name the prefix that "
                        "tools/scripts/build-windows-deps.sh builds; it is '${OXBLOOM_WINDOWS_DEPS}'")
endif()
set(CMAKE_FIND_ROOT_PATH "${OXBLOOM_WINDOWS_DEPS}" /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers from the static prefix alone, with every library a static link needs.
set(ENV{PKG_CONFIG_LIBDIR} "${OXBLOOM_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_EXECUTABLE "${CMAKE_CURRENT_LIST_DIR}/static-pkg-config.sh" CACHE FILEPATH
    "pkg-config for the static MinGW-w64 prefix")

# Every program and the plug-in module link the C and C++ runtimes and winpthreads statically,
# so they need no DLL but Windows' own. JUCE's big units need the big object format.
set(CMAKE_C_FLAGS_INIT "-Wa,-mbig-obj")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj")
# Debian's JUCE links juce_core with a bare -lz; the prefix's folder comes first on the library
# path so that it finds the prefix's static zlib, the one every other library here links, and
# never a zlib of MinGW-w64's own.
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT
        "-static -static-libgcc -static-libstdc++ -L${OXBLOOM_WINDOWS_DEPS}/lib")
endforeach()

# Programs the build and the tests run: Wine, with the build tree's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")

# Debian's JUCE is the same source for every target; its CMake support and juceaide (which writes
# BinaryData, the plug-in headers and the version resource) run on the build machine.
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "Debian's JUCE CMake support")
