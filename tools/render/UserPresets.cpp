/*
 * Scans the preset folder afresh on each call and builds a sorted list of the files whose names no
 * factory preset has. Each file is loaded just long enough to check its layout, and the outcome is
 * stored as a flag, so a damaged file is still listed. Lookup by name and the printed listing both
 * go through that one scan, so they agree on order and on what is left out.
 */
#include "UserPresets.h"

#include "Presets.h"

#include "processor/presets/PresetFile.h"
#include "processor/presets/PresetFolder.h"

#include <algorithm>
#include <cstring>

namespace oxbloom::render
{
namespace
{
// A VST3 preset file: "VST3", a version, the class ID in 32 ASCII characters and the offset of
// the chunk list, then the chunks; the list is "List", a count, and for each chunk its four-letter
// ID, offset and size (little-endian).
constexpr int headerSize = 48;
constexpr int listEntrySize = 20;
// Checked before loading, so a huge file with the right extension isn't read into memory.
constexpr juce::int64 largestPresetFile = 1024 * 1024;

// Offsets and counts come from the file itself, so each is checked against the data's size before
// anything is read through it.
bool hasOurLayout(const juce::MemoryBlock& data)
{
    const auto size = static_cast<juce::int64>(data.getSize());
    const auto* bytes = static_cast<const char*>(data.getData());
    if (size < headerSize || std::memcmp(bytes, "VST3", 4) != 0
        || std::memcmp(bytes + 8, PresetFile::componentClassId, 32) != 0)
        return false;

    const auto listAt = static_cast<juce::int64>(juce::ByteOrder::littleEndianInt64(bytes + 40));
    // The 8 bytes kept free at the end hold the list's ID and its count, which are read next.
    if (listAt < headerSize || listAt > size - 8 || std::memcmp(bytes + listAt, "List", 4) != 0)
        return false;
    const auto count =
        static_cast<juce::int64>(juce::ByteOrder::littleEndianInt(bytes + listAt + 4));
    // Keeps every entry read below inside the data: with 1000 bytes and the list at 900, (1000 -
    // 900 - 8) / 20 allows 4 entries.
    if (count < 0 || count > (size - listAt - 8) / listEntrySize)
        return false;

    for (juce::int64 i = 0; i < count; ++i)
    {
        const auto* entry = bytes + listAt + 8 + i * listEntrySize;
        const auto offset = static_cast<juce::int64>(juce::ByteOrder::littleEndianInt64(entry + 4));
        const auto length =
            static_cast<juce::int64>(juce::ByteOrder::littleEndianInt64(entry + 12));
        // The first component entry decides the result. Comparing the length with what remains
        // after the offset avoids a sum that could overflow: in 1000 bytes, offset 900 allows a
        // length up to 100.
        if (std::memcmp(entry, "Comp", 4) == 0)
            return offset >= headerSize && length > 0 && offset <= size && length <= size - offset;
    }
    return false;
}

bool isReadable(const juce::File& file)
{
    const auto size = file.getSize();
    juce::MemoryBlock data;
    // The order matters: the size limits come first, then the load, then the layout check on the
    // loaded bytes.
    return size >= headerSize && size <= largestPresetFile && file.loadFileAsData(data)
           && hasOurLayout(data);
}
} // namespace

std::vector<UserPreset> findUserPresets()
{
    std::vector<UserPreset> presets;
    const auto folder = userPresetFolder();
    if (!folder.isDirectory())
        return presets;

    for (const auto& item : juce::RangedDirectoryIterator(
             folder, false, "*.vstpreset", juce::File::findFiles | juce::File::ignoreHiddenFiles))
    {
        const auto name = item.getFile().getFileNameWithoutExtension();
        if (findFactoryPreset(name) == nullptr)
            presets.push_back({ name, item.getFile(), isReadable(item.getFile()) });
    }

    std::sort(presets.begin(), presets.end(),
              [](const UserPreset& a, const UserPreset& b)
              {
                  const auto order = a.name.compareIgnoreCase(b.name);
                  // Names that differ just in letter case compare equal at first, so the exact
                  // comparison settles them and the order doesn't depend on the directory scan.
                  return order != 0 ? order < 0 : a.name.compare(b.name) < 0;
              });
    return presets;
}

juce::File findUserPreset(const juce::String& name)
{
    // The first match in sorted order wins, so "Bass" is found before "bass" if both exist. An
    // unreadable preset is returned too.
    for (const auto& preset : findUserPresets())
        if (name.trim().equalsIgnoreCase(preset.name))
            return preset.file;
    return {};
}

juce::String describeUserPresets()
{
    juce::String text;
    for (const auto& preset : findUserPresets())
        text << preset.name << (preset.readable ? " (user preset)" : " (user preset, unreadable)")
             << "\n    " << preset.file.getFullPathName() << "\n";
    return text;
}
} // namespace oxbloom::render
