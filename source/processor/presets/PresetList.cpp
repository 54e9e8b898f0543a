/*
 * Builds the preset list in two passes: the listing turns the folder's directory entries into
 * PresetEntry values judged by type and size, and readUserPresets() then opens the files that
 * passed and may clear their readable flag. Factory entries go in front and user entries are
 * sorted behind them, a split the sorting relies on. The functions keep no state between calls.
 */
#include "processor/presets/PresetList.h"

#include "processor/FactoryPresets.h"
#include "processor/presets/PresetFile.h"
#include "processor/presets/PresetName.h"
#include "processor/presets/SafeFile.h"

#include <algorithm>
#include <unordered_map>

namespace oxbloom
{
namespace
{
// A user entry from what the folder says of the file: its type, size and time.
PresetEntry listedEntry(const juce::File& file, juce::int64 size, juce::Time modified)
{
    PresetEntry entry;
    entry.name = file.getFileNameWithoutExtension();
    entry.kind = PresetEntry::Kind::user;
    entry.file = file;
    entry.size = size;
    entry.modified = modified;
    // The size test comes first, so a file of 47 bytes, one under the smallest, is marked
    // unreadable with no further look at it.
    entry.readable = size >= PresetFile::smallestFile && size <= SafeFile::largestPresetFile
                     && SafeFile::isRegularFile(file);
    return entry;
}

bool isReadablePreset(const juce::File& file)
{
    PresetSettings settings;
    return PresetFile::read(file, settings).wasOk();
}
} // namespace

PresetEntry userPresetEntry(const juce::File& file)
{
    auto entry = listedEntry(file, file.getSize(), file.getLastModificationTime());
    // A file that failed the type or size test is not opened.
    entry.readable = entry.readable && isReadablePreset(file);
    return entry;
}

void readUserPresets(PresetList& list)
{
    readUserPresets(list, {});
}

void readUserPresets(PresetList& list, const PresetList& previous)
{
    // Keyed by full path and pointing into `previous`, which must stay unaltered until the loop
    // below ends.
    std::unordered_map<juce::String, const PresetEntry*> known;
    known.reserve(previous.size());
    for (const auto& entry : previous)
        if (!entry.isFactory())
            known.emplace(entry.file.getFullPathName(), &entry);

    for (auto& entry : list)
    {
        if (entry.isFactory() || !entry.readable)
            continue;
        const auto found = known.find(entry.file.getFullPathName());
        // Both size and time must match. `previous` must itself have been through a read: a flag
        // fresh from a listing says nothing of the contents, yet would be taken over here as a
        // verdict.
        const bool unchanged = found != known.end() && found->second->size == entry.size
                               && found->second->modified == entry.modified;
        entry.readable = unchanged ? found->second->readable : isReadablePreset(entry.file);
    }
}

bool isFactoryPresetName(const juce::String& name)
{
    return std::any_of(factoryPresets.begin(), factoryPresets.end(),
                       [&](const FactoryPreset& preset)
                       { return name.equalsIgnoreCase(preset.name); });
}

void sortUserPresets(PresetList& list)
{
    // With no user entries this is the end of the list, and the sort has nothing to do.
    const auto firstUser =
        std::find_if(list.begin(), list.end(), [](const PresetEntry& e) { return !e.isFactory(); });
    std::sort(firstUser, list.end(),
              [](const PresetEntry& a, const PresetEntry& b)
              {
                  // Names that differ in letter case alone tie here; the exact comparison then
                  // puts "Pad" before "pad", so their order does not vary between listings.
                  const auto order = a.name.compareIgnoreCase(b.name);
                  return order != 0 ? order < 0 : a.name.compare(b.name) < 0;
              });
}

PresetList listUserPresets(const juce::File& userFolder)
{
    PresetList list;
    if (!userFolder.isDirectory())
        return list;

    for (const auto& item :
         juce::RangedDirectoryIterator(userFolder, false, juce::String("*") + presetFileExtension,
                                       juce::File::findFiles | juce::File::ignoreHiddenFiles))
        if (!isFactoryPresetName(item.getFile().getFileNameWithoutExtension()))
            list.push_back(
                listedEntry(item.getFile(), item.getFileSize(), item.getModificationTime()));

    sortUserPresets(list);
    return list;
}

PresetList listPresets(const juce::File& userFolder)
{
    PresetList list;
    for (size_t i = 0; i < factoryPresets.size(); ++i)
    {
        PresetEntry entry;
        entry.name = factoryPresets[i].name;
        entry.factoryIndex = static_cast<int>(i);
        list.push_back(entry);
    }

    auto user = listUserPresets(userFolder);
    list.insert(list.end(), user.begin(), user.end());
    return list;
}
} // namespace oxbloom
