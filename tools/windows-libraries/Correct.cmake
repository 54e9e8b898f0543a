# What the libraries' own installs leave to do, one step per WHAT:
#   cmake -DWHAT=jconfig|flac-pc|sndfile-pc -DFILE=PATH -P Correct.cmake
#   cmake -DWHAT=prefix -DPREFIX=PATH -P Correct.cmake
# Each correction must find the text it corrects: a newer library that writes something else
# stops the build here.
cmake_minimum_required(VERSION 3.22)

function(correct old new)
    file(READ "${FILE}" content)
    string(FIND "${content}" "${old}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${FILE} does not contain the text to correct:\n${old}")
    endif()
    string(REPLACE "${old}" "${new}" content "${content}")
    file(WRITE "${FILE}" "${content}")
endfunction()

if(WHAT STREQUAL "jconfig")
    # JUCE includes jpeglib.h inside a namespace, and on MinGW names that namespace's boolean.
    # jconfig.h leaves boolean out when rpcndr.h (from windows.h) has declared it, so always
    # declare it. rpcndr.h's boolean is unsigned char too, the type the library was built with.
    correct("#ifndef __RPCNDR_H__            /* don't conflict if rpcndr.h already read */
typedef unsigned char boolean;
#endif"
        "/* Declared even after rpcndr.h (windows.h) has declared the same type, for code that
   includes jpeglib.h inside a namespace (JUCE). */
typedef unsigned char boolean;")
elseif(WHAT STREQUAL "flac-pc")
    # A static libFLAC needs FLAC__NO_DLL in its users, or the headers declare DLL imports.
    correct("Cflags: -I\${includedir}" "Cflags: -I\${includedir} -DFLAC__NO_DLL")
elseif(WHAT STREQUAL "sndfile-pc")
    # libsndfile quietly leaves out the codecs whose libraries it did not find.
    file(STRINGS "${FILE}" requires REGEX "^Requires.private:")
    if(NOT requires MATCHES "^Requires.private: flac ogg vorbis vorbisenc opus *$")
        message(FATAL_ERROR "libsndfile was built without some codecs: ${requires}")
    endif()
elseif(WHAT STREQUAL "prefix")
    # Only what linking needs stays: no DLLs or import libraries, which would let a program
    # need a DLL of ours; no programs, scripts, manuals or libtool files.
    file(GLOB_RECURSE dlls "${PREFIX}/*.dll" "${PREFIX}/*.dll.a")
    if(dlls)
        message(FATAL_ERROR "DLLs or import libraries in the prefix: ${dlls}")
    endif()
    file(GLOB libtool_files "${PREFIX}/lib/*.la")
    file(REMOVE_RECURSE "${PREFIX}/bin" "${PREFIX}/share" ${libtool_files})
    # The .pc files name their folders through ${prefix}, so the prefix may move
    # (pkg-config --define-prefix resets ${prefix} alone).
    file(GLOB pc_files "${PREFIX}/lib/pkgconfig/*.pc")
    foreach(pc IN LISTS pc_files)
        file(STRINGS "${pc}" lines)
        set(content "")
        foreach(line IN LISTS lines)
            if(NOT line MATCHES "^prefix=")
                string(REPLACE "${PREFIX}" "\${prefix}" line "${line}")
            endif()
            string(APPEND content "${line}\n")
        endforeach()
        file(WRITE "${pc}" "${content}")
    endforeach()
else()
    message(FATAL_ERROR "Correct.cmake: unknown WHAT '${WHAT}'")
endif()
