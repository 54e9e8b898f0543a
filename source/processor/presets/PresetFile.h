// A user preset as a VST3 preset file (.vstpreset), laid out as the factory presets that the
// hosted plug-in writes: the "VST3" header with the component's class ID, a "Comp" chunk holding
// the state as JUCE's VST3 wrapper saves it (the parameter tree, then the wrapper's private data
// with Bypass off) and an empty "Cont" chunk. Every host loads it as a preset of ours.
#pragma once

#include "processor/presets/PresetSettings.h"

#include <juce_core/juce_core.h>

namespace oxbloom::PresetFile
{
// The component's class ID as the preset header spells it (32 ASCII hex digits).
constexpr const char* componentClassId = "ABCDEF019182FAEB4D616E754E6F7661";

// The file's bytes: every parameter, and the window-size tree of an editor never opened, so a
// host that loads the file keeps the project's window-size record and opens the editor at its
// default size rather than the saver's.
juce::MemoryBlock write(const PresetSettings& settings);

// Reads the settings from a file's bytes. A damaged, truncated or foreign file (another class ID)
// gives a failed result in words for the user and leaves `settings` as they were. No byte
// reaches JUCE's value-tree reader unchecked. A parameter added after the first nine that the
// file does not name takes its default, as in a saved state.
juce::Result read(const void* data, size_t size, PresetSettings& settings);

// The same, from a file; refuses anything that is not a regular file of a preset's size.
juce::Result read(const juce::File& file, PresetSettings& settings);

// No preset file is shorter: its header alone takes this many bytes.
constexpr juce::int64 smallestFile = 48;
} // namespace oxbloom::PresetFile
