# Windows x64 with Debian's MinGW-w64 (posix threads): the compilers, the binutils and where
# headers, libraries and CMake packages are searched. The Windows trees (the `windows` and
# `windows-libraries` presets) add their own libraries, link flags and Wine through
# cmake/WindowsBuild.cmake; the `windows` preset names JUCE_DIR: Debian's JUCE is the build
# machine's, whose CMake support and juceaide run there.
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

# Headers, libraries and CMake packages come from MinGW-w64's own folder (and from any root a
# tree puts before it), never from the build machine's; programs are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${OXBLOOM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
