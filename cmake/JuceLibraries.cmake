# JUCE is compiled twice per configuration and nowhere else: inside the plug-in's shared code
# (source/), and in oxbloom_juce_tools (tools/), the one library that every program hosting or
# drawing the plug-in links. All of JUCE's switches are set here, once per role.

# Switches both JUCE builds share.
add_library(oxbloom_juce_options INTERFACE)
target_compile_definitions(oxbloom_juce_options INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_OGGVORBIS=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    # MinGW-w64 has no DirectWrite, so JUCE draws text through GDI there.
    $<$<PLATFORM_ID:Windows>:JUCE_USE_DIRECTWRITE=0>)
# (Not juce_recommended_config_flags: its -O3 is CMake's own for Release, and coming last on every
# command line it would undo any target's choice of optimisation.)

# The plug-in reads no audio files and hosts nothing.
add_library(oxbloom_juce_plugin_options INTERFACE)
target_link_libraries(oxbloom_juce_plugin_options INTERFACE oxbloom_juce_options)
target_compile_definitions(oxbloom_juce_plugin_options INTERFACE
    JUCE_USE_FLAC=0
    JUCE_VST3_CAN_REPLACE_VST2=0)

# The tools host VST3 and LV2 plug-ins, read and write FLAC, and run as applications. On Windows,
# where Oxbloom ships as a VST3 only, they host just that.
add_library(oxbloom_juce_tool_options INTERFACE)
target_link_libraries(oxbloom_juce_tool_options INTERFACE oxbloom_juce_options)
target_compile_definitions(oxbloom_juce_tool_options INTERFACE
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=$<NOT:$<PLATFORM_ID:Windows>>
    JUCE_USE_FLAC=1
    JUCE_STANDALONE_APPLICATION=1)

# JUCE's module headers as system headers, so their warnings stay out of our build.
function(oxbloom_juce_system_includes target scope)
    get_target_property(module_path juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    target_include_directories(${target} SYSTEM ${scope} "${module_path}"
        "${module_path}/juce_audio_processors/format_types/VST3_SDK")
endfunction()

# A target that compiles JUCE modules hands its consumers the include paths and definitions it
# compiled them with (JUCE's pattern for a static library of modules), so consumers see exactly
# the classes the library built.
function(oxbloom_share_juce_build consumer provider)
    target_link_libraries(${consumer} INTERFACE ${provider})
    target_include_directories(${consumer} INTERFACE
        $<TARGET_PROPERTY:${provider},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${consumer} INTERFACE
        $<TARGET_PROPERTY:${provider},COMPILE_DEFINITIONS>)
    oxbloom_juce_system_includes(${consumer} INTERFACE)
endfunction()

# Our warnings on a target's own sources; the JUCE module sources it also compiles build with
# none (-w), as JUCE's own headers do. Having options of their own also keeps JUCE's modules out
# of the target's unity build (oxbloom_one_unit), each of them already one unit.
function(oxbloom_warn_on_own_sources target)
    target_link_libraries(${target} PRIVATE oxbloom_warnings)
    get_target_property(module_path juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    file(GLOB juce_sources "${module_path}/juce_*/juce_*.cpp")
    set_property(SOURCE ${juce_sources} TARGET_DIRECTORY ${target}
        APPEND PROPERTY COMPILE_OPTIONS -w)
endfunction()

# Three of UBSan's checks stay off for one JUCE module source each, in a target that compiles it:
# - juce_audio_formats: JUCE's FLAC reader scales negative samples with a left shift, which C++17
#   leaves undefined and GCC and clang define as the two's-complement shift (as C++20 does). The
#   shift-base check would stop every FLAC read.
# - juce_core: MemoryBlock compares two empty blocks with memcmp(nullptr, nullptr, 0). A saved
#   state can hold such a pair (one property given twice, empty binary data both times), and the
#   nonnull-attribute check would stop the state fuzzer on that call, which reads nothing.
# - juce_audio_basics: JUCE's WAV reader names each channel its mask leaves out by a number beyond
#   the ChannelType enum's last value (discreteChannel0 + n). The enum check would stop the
#   input fuzzer on any multichannel WAVE_FORMAT_EXTENSIBLE header; the renderer then refuses it.
function(oxbloom_juce_sanitizer_exceptions target)
    if(NOT OXBLOOM_SANITIZER MATCHES "undefined")
        return()
    endif()
    get_target_property(module_path juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    set_property(SOURCE "${module_path}/juce_audio_formats/juce_audio_formats.cpp"
        TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=shift-base)
    set_property(SOURCE "${module_path}/juce_core/juce_core.cpp"
        TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=nonnull-attribute)
    set_property(SOURCE "${module_path}/juce_audio_basics/juce_audio_basics.cpp"
        TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=enum)
endfunction()

# Optimising code that nothing runs hot is most of a build's time. ROLE is plugin or tools.
# - In a sanitizer build, the modules that build windows, and the audio devices, compile
#   unoptimised, with every check kept, and without the fuzzers' coverage, which no fuzzer reaches
#   them for. clang's juce_gui_basics with address, undefined and fuzzer: 42 s instead of 140 s.
#   So do the tools' modules that only host a plug-in and turn a message loop. (The plug-in's
#   juce_audio_processors keeps both: the state fuzzer restores states through its parameter
#   tree.)
# - The tools only host a plug-in, lay out windows and turn a message loop with those modules, and
#   no fuzzer reaches them: -O1 in a release build (juce_gui_basics: 56 s instead of 75 s), as is
#   juce_core, whose streams they read and write in large blocks (15 s instead of 34 s; a
#   three-minute stereo file renders in 0.50 s of CPU instead of 0.48, to the same bytes). Their
#   modules that draw and that convert audio keep the build's optimisation. Not -O0: MinGW-w64's
#   archiver and linker take minutes over unoptimised JUCE objects (3 minutes for each program
#   that links them), and the renderer's presets picture took four times as long.
# - The plug-in's window modules lay out and dispatch, and its juce_core, juce_events,
#   juce_data_structures and juce_audio_formats serve the message thread (states, presets,
#   timers); its drawing (juce_graphics), its widgets and everything its audio runs (juce_dsp,
#   juce_audio_basics, juce_audio_processors and the format wrappers) keep the build's
#   optimisation: -O1 in a release build (juce_gui_basics: 55 s instead of 95 s, juce_core 20 s
#   instead of 41 s). oxbloom_bench's processBlock costs the same, and in oxbloom_editor_bench
#   the editor opens and paints as fast (57 ms and 3.3 ms, runs alternated with the old build).
function(oxbloom_juce_speed target role)
    set(window_modules juce_gui_basics juce_gui_extra juce_audio_utils juce_audio_devices)
    set(tool_modules juce_audio_processors juce_dsp juce_data_structures juce_events
        juce_cryptography)
    set(message_thread_modules juce_core juce_events juce_data_structures juce_audio_formats)
    set(no_coverage "")
    if(OXBLOOM_SANITIZER MATCHES "fuzzer")
        set(no_coverage -fno-sanitize=fuzzer-no-link)
    endif()
    if(NOT OXBLOOM_SANITIZER STREQUAL "")
        oxbloom_juce_module_options(${target} "${window_modules}" -O0 ${no_coverage})
        if(role STREQUAL "tools")
            oxbloom_juce_module_options(${target} "${tool_modules}" -O0 ${no_coverage})
        endif()
    elseif(role STREQUAL "tools")
        oxbloom_juce_module_options(${target} "${window_modules};${tool_modules};juce_core" -O1)
    else()
        oxbloom_juce_module_options(${target} "${window_modules};${message_thread_modules}" -O1)
    endif()
endfunction()

function(oxbloom_juce_module_options target modules)
    get_target_property(module_path juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    foreach(module IN LISTS modules)
        set_property(SOURCE "${module_path}/${module}/${module}.cpp"
            TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${ARGN})
    endforeach()
endfunction()
