// Where the user's presets live: the folder VST3 hosts look in for Oxbloom's presets. Header-only,
// so the plug-in (VST3, LV2, Standalone) and the renderer, which are separate builds of JUCE, use
// the same place.
#pragma once

#include <juce_core/juce_core.h>

namespace oxbloom
{
// Overrides the folder when set and not empty (the tests use it to keep away from the real home
// folder). Read only by userPresetFolder().
constexpr const char* userPresetFolderVariable = "OXBLOOM_USER_PRESET_FOLDER";

// ~/.vst3/presets/Tessaly DSP/Oxbloom on Linux, Documents\VST3 Presets\Tessaly DSP\Oxbloom on
// Windows. The folder may not exist yet.
inline juce::File userPresetFolder()
{
    const auto overridden = juce::SystemStats::getEnvironmentVariable(userPresetFolderVariable, {});
    if (overridden.isNotEmpty())
        return juce::File(overridden);

#if JUCE_WINDOWS
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("VST3 Presets")
        .getChildFile("Tessaly DSP")
        .getChildFile("Oxbloom");
#else
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory)
        .getChildFile(".vst3")
        .getChildFile("presets")
        .getChildFile("Tessaly DSP")
        .getChildFile("Oxbloom");
#endif
}
} // namespace oxbloom
