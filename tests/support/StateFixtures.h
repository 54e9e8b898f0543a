// The pinned saved states under tests/fixtures/states/: what each file was saved with, so a test
// can load it into a new instance and check every value it must restore.
#pragma once

#include "support/SoundFixtures.h"

namespace oxbloom::test
{
struct StateCase
{
    std::string file;
    std::vector<ParameterValue> settings; // everything else stays at its default
    int windowWidth = 0;                  // 0: the editor never stored a size
    int windowHeight = 0;
};

inline void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << c.file;
}

// Raw getStateInformation blobs.
inline const std::vector<StateCase>& stateCases()
{
    static const std::vector<StateCase> cases{
        { "defaults.state", {} },
        { "every_control_moved.state",
          { { "inputID", -6.5f },
            { "outputID", 3.25f },
            { "driveID", 12.5f },
            { "hissVolumeID", -12.0f },
            { "dustVolumeID", 6.75f },
            { "vinylLFOID", 4.5f },
            { "sourceModeID", 0.0f },
            { "modeID", 1.0f },
            { "safeClipID", 0.0f } } },
        { "range_ends.state",
          { { "inputID", -20.0f },
            { "outputID", 20.0f },
            { "driveID", 0.0f },
            { "hissVolumeID", -30.0f },
            { "dustVolumeID", 30.0f },
            { "vinylLFOID", 10.0f } } },
        { "window_1200x800.state",
          { { "driveID", 20.0f }, { "hissVolumeID", 3.0f }, { "modeID", 1.0f } },
          1200,
          800 },
        // Saved by 1.5.0, the first version with Quality.
        { "high_quality.state", { { "qualityID", 1.0f }, { "driveID", 18.0f } } },
        // Saved by 1.5.0, the first version with Mix.
        { "mix.state", { { "mixID", 40.0f }, { "driveID", 12.0f } } },
    };
    return cases;
}

// A VST3 preset written by oxbloom-render --save-state, with these settings.
inline const StateCase& rendererPresetCase()
{
    static const StateCase preset{ "renderer.vstpreset",
                                   { { "driveID", 17.5f },
                                     { "hissVolumeID", -4.0f },
                                     { "vinylLFOID", 2.5f },
                                     { "modeID", 1.0f } } };
    return preset;
}

inline juce::File stateFixtureFolder()
{
    return juce::File(OXBLOOM_FIXTURES_DIR).getChildFile("states");
}

// The parameters' defaults, in host order, by ID string.
inline std::vector<ParameterValue> defaultParameterValues()
{
    return { { "inputID", 0.0f },      { "outputID", 0.0f },     { "driveID", 30.0f },
             { "hissVolumeID", 0.0f }, { "dustVolumeID", 0.0f }, { "vinylLFOID", 0.0f },
             { "sourceModeID", 1.0f }, { "modeID", 0.0f },       { "safeClipID", 1.0f },
             { "qualityID", 0.0f } };
}

// Every parameter's value after loading the case: its setting, or its default.
inline std::vector<ParameterValue> expectedParameterValues(const StateCase& c)
{
    auto values = defaultParameterValues();
    for (const auto& setting : c.settings)
        for (auto& value : values)
            if (value.id == setting.id)
                value.value = setting.value;
    return values;
}
} // namespace oxbloom::test
