# Helpers for targets that use JUCE code compiled into another of our targets.
#
# JUCE modules are source-level libraries: each module must be compiled into exactly one target
# of a program. Consumers link that target and borrow its include directories and definitions,
# as JUCE's own plug-in wrappers do, so nothing is compiled twice.

# Makes JUCE's module headers system headers, so their GCC 12 warnings stay out of our build.
function(oxbloom_juce_system_includes target)
    get_target_property(module_path juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    target_include_directories(${target} SYSTEM PRIVATE "${module_path}"
        "${module_path}/juce_audio_processors/format_types/VST3_SDK")
endfunction()

function(oxbloom_consume_juce_target target provider)
    target_link_libraries(${target} PRIVATE ${provider})
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:${provider},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:${provider},COMPILE_DEFINITIONS>)
    oxbloom_juce_system_includes(${target})
endfunction()
