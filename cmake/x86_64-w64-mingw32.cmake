# Windows x64 with Debian's MinGW-w64 (posix threads), for Oxbloom and for the static libraries it
# links (tools/windows-libraries), which are installed into OXBLOOM_WINDOWS_DEPS: the `windows`
# and `windows-libraries` presets. The Windows programs the project's build and tests run go
# through Wine (cmake/wine-run.sh), in a Wine prefix of the build tree's own. The `windows`
# preset names JUCE_DIR: Debian's JUCE is the build machine's, whose CMake support and juceaide
# run there.
set(CMAKE_SYSTEM_NAME Windows)
# AMD64, as CMake names the processor on Windows itself, unless the configure names another.
if(NOT CMAKE_SYSTEM_PROCESSOR)
    set(CMAKE_SYSTEM_PROCESSOR AMD64)
endif()

set(OXBLOOM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OXBLOOM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OXBLOOM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${OXBLOOM_MINGW_TRIPLE}-windres)
# The compilers' -posix suffix hides the binutils' prefix from CMake's own search.
foreach(tool AR RANLIB NM OBJCOPY OBJDUMP STRIP)
    string(TOLOWER ${tool} name)
    set(CMAKE_${tool} ${OXBLOOM_MINGW_TRIPLE}-${name} CACHE FILEPATH "MinGW-w64 ${name}")
endforeach()
set(CMAKE_C_COMPILER_AR ${OXBLOOM_MINGW_TRIPLE}-gcc-ar-posix)
set(CMAKE_CXX_COMPILER_AR ${OXBLOOM_MINGW_TRIPLE}-gcc-ar-posix)

set(OXBLOOM_WINDOWS_DEPS "$ENV{OXBLOOM_WINDOWS_DEPS}" CACHE PATH
    "Prefix of the static MinGW-w64 libraries (tools/scripts/build-windows-deps.sh)")
# CMake reads this file again for each of its compiler checks, which see only the variables named here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OXBLOOM_WINDOWS_DEPS)
if(NOT OXBLOOM_WINDOWS_DEPS)
    message(FATAL_ERROR "OXBLOOM_WINDOWS_DEPS must name the prefix of the static Windows "
                        "libraries; tools/scripts/build-windows.sh sets it")
endif()
# Libraries, headers and CMake packages come from the prefix, then from MinGW-w64's own.
set(CMAKE_FIND_ROOT_PATH "${OXBLOOM_WINDOWS_DEPS}" /usr/${OXBLOOM_MINGW_TRIPLE})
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
# Debian's JUCE links juce_core with a bare -lz; the prefix's folder comes first on the library
# path so that it finds the prefix's static zlib, the one every other library here links, and
# never a zlib of MinGW-w64's own.
set(CMAKE_C_FLAGS_INIT "-Wa,-mbig-obj")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj")
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT
        "-static -static-libgcc -static-libstdc++ -L${OXBLOOM_WINDOWS_DEPS}/lib")
endforeach()

# Programs the build and the tests run: Wine, with the build tree's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")
