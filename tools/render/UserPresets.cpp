#include "UserPresets.h"

#include "Presets.h"

#include "processor/presets/PresetFolder.h"

#include <algorithm>

namespace oxbloom::render
{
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
            presets.push_back({ name, item.getFile() });
    }

    std::sort(presets.begin(), presets.end(),
              [](const UserPreset& a, const UserPreset& b)
              {
                  const auto order = a.name.compareIgnoreCase(b.name);
                  return order != 0 ? order < 0 : a.name.compare(b.name) < 0;
              });
    return presets;
}

juce::File findUserPreset(const juce::String& name)
{
    for (const auto& preset : findUserPresets())
        if (name.trim().equalsIgnoreCase(preset.name))
            return preset.file;
    return {};
}

juce::String describeUserPresets()
{
    juce::String text;
    for (const auto& preset : findUserPresets())
        text << preset.name << " (user preset)\n    " << preset.file.getFullPathName() << "\n";
    return text;
}
} // namespace oxbloom::render
