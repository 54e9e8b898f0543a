// The user's presets as the renderer offers them: the .vstpreset files of the folder the plug-in
// saves them in (processor/presets/PresetFolder.h), found by name and listed after the factory
// presets. Their contents are read by the hosted plug-in when applied.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace oxbloom::render
{
struct UserPreset
{
    juce::String name; // the file's name without .vstpreset
    juce::File file;
    // Laid out as a VST3 preset of ours, with its header, our class ID and a component chunk
    // inside the file; a damaged or foreign file is listed as unreadable.
    bool readable = true;
};

// Sorted by name in any letter case; the factory files installed in the same folder are left
// out, as the plug-in leaves them out.
std::vector<UserPreset> findUserPresets();

// The user preset with this name, in any letter case, or an empty file.
juce::File findUserPreset(const juce::String& name);

// "NAME (user preset)\n    FILE\n" for each, as --list-presets prints them after the factory ones;
// "(user preset, unreadable)" for a damaged or foreign file.
juce::String describeUserPresets();
} // namespace oxbloom::render
