/*
 * Decides whether a name can serve as a file name on both systems and builds the file's path from
 * it. checkPresetName() tries its rules in turn and returns the reason of the first one broken.
 * presetFileFor() checks nothing itself, so a name from the user must pass the check before it.
 */
#include "processor/presets/PresetName.h"

namespace oxbloom
{
namespace
{
bool isReservedCharacter(juce::juce_wchar c)
{
    // A space is 0x20 and so allowed within a name; 0x7f is the delete character.
    return c < 0x20 || c == 0x7f || juce::String("<>:\"/\\|?*").containsChar(c);
}

// Windows gives these names to devices, whatever follows a dot and in any case.
bool isDeviceName(const juce::String& name)
{
    // "con.old" gives "CON", and "nul .x" gives "NUL" once its trailing space is trimmed.
    const auto stem = name.upToFirstOccurrenceOf(".", false, false).trimEnd().toUpperCase();
    for (const auto* device : { "CON", "PRN", "AUX", "NUL" })
        if (stem == device)
            return true;

    // "COM10" has five characters and is an ordinary name.
    if (stem.length() != 4 || !(stem.startsWith("COM") || stem.startsWith("LPT")))
        return false;
    const auto digit = stem[3];
    // The last three are the superscript digits one, two and three, which Windows counts as port
    // numbers too.
    return (digit >= '1' && digit <= '9') || digit == 0xb9 || digit == 0xb2 || digit == 0xb3;
}
} // namespace

juce::Result checkPresetName(const juce::String& name)
{
    if (name.trim().isEmpty())
        return juce::Result::fail("A preset needs a name.");

    for (auto c : name)
        if (isReservedCharacter(c))
            return juce::Result::fail(
                "A preset name cannot hold / \\ < > : \" | ? * or control characters.");

    if (name.startsWithChar('.'))
        return juce::Result::fail(
            "A preset name cannot start with a dot (the file would be hidden).");

    if (name.endsWithChar('.') || name.endsWithChar(' '))
        return juce::Result::fail("A preset name cannot end with a dot or a space.");

    if (isDeviceName(name))
        return juce::Result::fail("\"" + name
                                  + "\" is a name Windows keeps for a device; choose another.");

    // Counted in bytes: 95 letters of two bytes each make 190 and fit, 96 do not.
    if (name.getNumBytesAsUTF8() > static_cast<size_t>(maxPresetNameBytes))
        return juce::Result::fail("The preset name is too long; keep it under "
                                  + juce::String(maxPresetNameBytes) + " bytes.");

    return juce::Result::ok();
}

juce::File presetFileFor(const juce::File& folder, const juce::String& name)
{
    return folder.getChildFile(name + presetFileExtension);
}
} // namespace oxbloom
