// The names a user preset may have: the same rules on Linux and Windows, so that a preset file
// made on one system can be copied to the other.
#pragma once

#include <juce_core/juce_core.h>

namespace oxbloom
{
constexpr const char* presetFileExtension = ".vstpreset";

// The longest name, in UTF-8 bytes: with ".vstpreset" the file name stays within 200 bytes (200
// UTF-16 units at most), under the 255 that Linux and Windows file systems allow.
constexpr int maxPresetNameBytes = 190;

// Ok, or the reason the name cannot be a file name on one of the systems, in words for the user:
// empty or only spaces, a path separator, a character Windows reserves (<>:"|?* and control
// characters), a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension), a leading
// dot (a hidden file on Linux), a trailing dot or space, or longer than maxPresetNameBytes.
juce::Result checkPresetName(const juce::String& name);

// NAME.vstpreset in the folder.
juce::File presetFileFor(const juce::File& folder, const juce::String& name);
} // namespace oxbloom
