# What Oxbloom's Windows trees add to the MinGW-w64 toolchain (cmake/x86_64-w64-mingw32.cmake):
# the static libraries in OXBLOOM_WINDOWS_DEPS, searched before MinGW-w64's own, static runtimes,
# and Wine for the Windows programs a build and its tests run. The `windows` and
# `windows-libraries` presets, and every library the latter builds, read it through
# CMAKE_PROJECT_TOP_LEVEL_INCLUDES: in the first project(), after the toolchain file and before
# the languages are enabled, so the flags below are the languages' initial ones.
set(OXBLOOM_WINDOWS_DEPS "$ENV{OXBLOOM_WINDOWS_DEPS}" CACHE PATH
    "Prefix of the static MinGW-w64 libraries (tools/scripts/build-windows-deps.sh)")
if(NOT OXBLOOM_WINDOWS_DEPS)
    message(FATAL_ERROR "OXBLOOM_WINDOWS_DEPS must name the prefix of the static Windows "
                        "libraries; tools/scripts/build-windows.sh sets it")
endif()
# Libraries, headers and CMake packages come from the prefix, then from MinGW-w64's own.
list(PREPEND CMAKE_FIND_ROOT_PATH "${OXBLOOM_WINDOWS_DEPS}")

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
    # CMake's compiler checks read the toolchain file but not this one. They take the compile
    # flags from the project that runs them, but its link flags only under policy CMP0056, which
    # the builds of some libraries leave unset: so they are handed the initial ones.
    list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CMAKE_${kind}_LINKER_FLAGS_INIT)
endforeach()

# Programs the build and the tests run: Wine, with the build tree's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")
