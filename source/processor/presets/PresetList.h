// The presets a user can choose: the factory presets, in their table's order, then the user's
// preset files, sorted by name in any letter case. Listing reads the folder, so it runs off the
// audio thread; it touches no processor, so it can run on a background thread and its value be
// handed to the message thread.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace oxbloom
{
struct PresetEntry
{
    enum class Kind
    {
        factory,
        user
    };

    juce::String name;
    Kind kind = Kind::factory;
    int factoryIndex = -1; // in factoryPresets, for a factory preset
    juce::File file;       // for a user preset
    bool readable = true;  // false for a user file that is not a readable preset of ours
    // What the folder said of a user file when it was listed: a file read once need not be read
    // again while these stay the same.
    juce::int64 size = 0;
    juce::Time modified;

    bool isFactory() const { return kind == Kind::factory; }
};

using PresetList = std::vector<PresetEntry>;

// The factory presets and the folder's *.vstpreset files (names from the file names). A missing
// folder lists none. Files named after a factory preset are the factory files installed in the
// same folder, and are not listed again. Listing reads the folder, not the files: a user file is
// marked unreadable here only when it is no regular file or has no preset's size; readUserPresets
// reads them.
PresetList listPresets(const juce::File& userFolder);

// The user presets of the folder alone, sorted, as listPresets lists them.
PresetList listUserPresets(const juce::File& userFolder);

// Reads every user file of the list and marks those that are not readable presets of ours. It
// opens each file, so it takes longer than the listing (as long again on a slow disk); like it,
// it runs on any thread but the audio thread.
void readUserPresets(PresetList& list);

// The same, for a folder listed again: a file that `previous` read, at the same size and time,
// keeps the verdict it had and is not opened; only new and changed files are read.
void readUserPresets(PresetList& list, const PresetList& previous);

// The entry for one user file, read to see whether it is readable.
PresetEntry userPresetEntry(const juce::File& file);

// True for a factory preset's name, in any letter case: no user preset takes one.
bool isFactoryPresetName(const juce::String& name);

// Puts the user entries in their order: by name in any letter case, then exactly.
void sortUserPresets(PresetList& list);
} // namespace oxbloom
