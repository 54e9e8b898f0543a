// Reading and writing the user's preset files without trusting the file system: a file is read
// only when it is a regular file of a bounded size, and written under a temporary name beside
// its target, every write checked, then renamed over it, so a failed save leaves the old file.
#pragma once

#include <juce_core/juce_core.h>

namespace oxbloom::SafeFile
{
// No preset of ours comes near this.
constexpr juce::int64 largestPresetFile = 1024 * 1024;

// True for a plain file: not a folder, device, pipe or socket (which could block or never end).
bool isRegularFile(const juce::File& file);

// The whole file, or a failed result when it is not a regular file, cannot be read or is larger
// than `largest` bytes.
juce::Result readWholeFile(const juce::File& file, juce::MemoryBlock& contents,
                           juce::int64 largest = largestPresetFile);

// Writes `contents` as the whole of `file` through one stream, checking the opening, every
// write and the flush (which syncs to the disk): a full disk fails here.
juce::Result writeWholeFile(const juce::File& file, const juce::MemoryBlock& contents);

// Writes `contents` under a hidden temporary name in the target's folder (created if missing),
// then renames it over the target. Refuses a target that exists but is not a regular file.
juce::Result replaceWholeFile(const juce::File& target, const juce::MemoryBlock& contents);
} // namespace oxbloom::SafeFile
