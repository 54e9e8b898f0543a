# Portable code generation, the same on x86-64 and aarch64 Linux and on Windows x64
# (cmake/aarch64-linux-gnu.cmake and cmake/x86_64-w64-mingw32.cmake are the cross builds'
# compilers), and optional sanitizers (any of address, undefined and fuzzer together, or thread
# alone; fuzzer needs clang), applied to every target.

# No host-specific instruction sets, and no fused multiply-adds: contracting a*b+c changes how
# values round onto the parameters' 0.01 grid and makes the audio differ between machines.
add_compile_options(-ffp-contract=off)

# Release modules keep only the code they reach and no symbol tables: hosts scan faster. The
# symbol table is kept apart, in symbols/NAME.debug in the build tree, for the tools that name
# the functions on a stack (the audio-thread checker in tests/realtime).
add_compile_options("$<$<CONFIG:Release>:-ffunction-sections>" "$<$<CONFIG:Release>:-fdata-sections>")
function(oxbloom_slim_release_module target)
    target_link_options(${target} PRIVATE "$<$<CONFIG:Release>:LINKER:--gc-sections>")
    if(CMAKE_BUILD_TYPE STREQUAL "Release")
        set(symbols "${PROJECT_BINARY_DIR}/symbols")
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E make_directory "${symbols}"
            COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}>
                "${symbols}/$<TARGET_FILE_NAME:${target}>.debug"
            COMMAND ${CMAKE_STRIP} --strip-all $<TARGET_FILE:${target}>
            VERBATIM)
    endif()
endfunction()

# Release binaries carry the hardening Debian builds with: checked libc calls, and a relocation
# table that is fully bound at load time and then read-only. (Windows binaries have neither; the
# MinGW-w64 linker marks them for address-space randomisation and no-execute data by default.)
if(OXBLOOM_SANITIZER STREQUAL "" AND NOT WIN32)
    add_compile_definitions("$<$<CONFIG:Release>:_FORTIFY_SOURCE=2>")
    add_link_options("$<$<CONFIG:Release>:LINKER:-z,relro,-z,now>")
endif()

# Sanitizer builds compile at -O1 with line tables only: JUCE's modules build in less than half the
# time of -O2 with full debug information, and reports still name every file and line.
if(NOT OXBLOOM_SANITIZER STREQUAL "")
    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
endif()

# The sanitizers are a comma-separated list, each compiled into every target and linked with its
# runtime. fuzzer adds libFuzzer's coverage everywhere; only the fuzz targets link its main.
if(NOT OXBLOOM_SANITIZER STREQUAL "")
    string(REPLACE "," ";" sanitizers "${OXBLOOM_SANITIZER}")
    foreach(sanitizer IN LISTS sanitizers)
        if(NOT sanitizer MATCHES "^(address|undefined|thread|fuzzer)$")
            message(FATAL_ERROR "Unknown sanitizer '${sanitizer}' in OXBLOOM_SANITIZER")
        endif()
    endforeach()
    if("thread" IN_LIST sanitizers AND NOT sanitizers STREQUAL "thread")
        message(FATAL_ERROR "ThreadSanitizer runs alone: OXBLOOM_SANITIZER=thread")
    endif()

    set(runtimes ${sanitizers})
    list(REMOVE_ITEM runtimes fuzzer)
    string(REPLACE "fuzzer" "fuzzer-no-link" compiled "${OXBLOOM_SANITIZER}")
    add_compile_options(-fsanitize=${compiled})
    if(runtimes)
        string(JOIN "," linked ${runtimes})
        add_link_options(-fsanitize=${linked})
    endif()
    if(NOT runtimes STREQUAL "thread")
        add_compile_options(-fno-omit-frame-pointer)
    endif()
    if("undefined" IN_LIST sanitizers)
        add_compile_options(-fno-sanitize-recover=undefined)
        # clang's UBSan also checks that a call through a function pointer matches the callee's
        # type exactly; GCC's has no such check. JUCE's LV2 host calls a plug-in's
        # lv2ui_descriptor through a type that differs from its own only in a const, and its
        # copies of serd and sord (C, compiled as C++) take callbacks with void* handles, so that
        # check stays off.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
            add_compile_options(-fno-sanitize=function)
        endif()
    endif()
endif()

# Test programs link with gold (GCC) or lld (clang): a third of the default linker's time, which
# over some sixty test links of the test command's five builds is about two minutes. What ships
# keeps the default linker.
function(oxbloom_fast_link target)
    if(WIN32)
        return()
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_link_options(${target} PRIVATE -fuse-ld=lld)
    else()
        target_link_options(${target} PRIVATE -fuse-ld=gold)
    endif()
endfunction()

# Our warnings, defined once: targets of our own code link this; targets that also compile
# JUCE's modules keep it off those (oxbloom_warn_on_own_sources).
add_library(oxbloom_warnings INTERFACE)
target_compile_options(oxbloom_warnings INTERFACE -Wall -Wextra -Wshadow -Wno-missing-field-initializers)

# A target's own sources compiled as one unit: each file's compile is mostly JUCE's headers, read
# once there. Sources with options of their own (JUCE's modules) stay apart. GCC takes the files
# joined into that unit for headers, and warns that a class defined in one derives from a type in
# another's anonymous namespace, which is right in a source file.
function(oxbloom_one_unit target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    # Our own JUCE modules' sources are module units already, compiled alone.
    file(GLOB module_sources "${PROJECT_SOURCE_DIR}/modules/*/*.cpp")
    set_property(SOURCE ${module_sources} TARGET_DIRECTORY ${target}
        PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
