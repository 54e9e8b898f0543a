// libFuzzer target: arbitrary bytes as a user preset file. Reading must not crash, hang or
// allocate without bound; a file that cannot be read leaves the settings as they were, and one
// that can gives finite values only.
//
// OXBLOOM_WRITE_SEEDS=DIR writes preset files as the plug-in saves them into DIR and exits.
#include "FuzzerStart.h"
#include "processor/presets/PresetFile.h"

#include <cmath>

namespace
{
void writeSeeds(const juce::File& folder)
{
    folder.createDirectory();
    const auto save = [&](const oxbloom::PresetSettings& settings, const char* name)
    {
        const auto bytes = oxbloom::PresetFile::write(settings);
        folder.getChildFile(name).replaceWithData(bytes.getData(), bytes.getSize());
    };
    save(oxbloom::defaultSettings(), "defaults.vstpreset");
    save(oxbloom::settingsOf(oxbloom::factoryPresets[5]), "wax-cylinder.vstpreset");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    oxbloom::test::startFuzzing(writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    oxbloom::PresetSettings settings;
    settings.values.fill(-12345.0f);
    const auto untouched = settings;

    if (oxbloom::PresetFile::read(data, size, settings).failed())
    {
        if (settings != untouched)
            __builtin_trap();
        return 0;
    }
    for (auto value : settings.values)
        if (!std::isfinite(value))
            __builtin_trap();
    return 0;
}
