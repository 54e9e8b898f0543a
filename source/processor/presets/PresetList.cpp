#include "processor/presets/PresetList.h"

#include "processor/FactoryPresets.h"
#include "processor/presets/PresetFile.h"
#include "processor/presets/PresetName.h"

#include <algorithm>

namespace oxbloom
{
PresetEntry userPresetEntry(const juce::File& file)
{
    PresetEntry entry;
    entry.name = file.getFileNameWithoutExtension();
    entry.kind = PresetEntry::Kind::user;
    entry.file = file;
    PresetSettings settings;
    entry.readable = PresetFile::read(file, settings).wasOk();
    return entry;
}

bool isFactoryPresetName(const juce::String& name)
{
    return std::any_of(factoryPresets.begin(), factoryPresets.end(),
                       [&](const FactoryPreset& preset)
                       { return name.equalsIgnoreCase(preset.name); });
}

void sortUserPresets(PresetList& list)
{
    const auto firstUser =
        std::find_if(list.begin(), list.end(), [](const PresetEntry& e) { return !e.isFactory(); });
    std::sort(firstUser, list.end(),
              [](const PresetEntry& a, const PresetEntry& b)
              {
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
            list.push_back(userPresetEntry(item.getFile()));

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
