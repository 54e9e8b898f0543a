// The factory preset table against the plug-in's own code: every value lands exactly on its
// parameter, and no preset pushes a −12 dBFS signal past full scale.
#include "processor/FactoryPresets.h"
#include "support/EngineFixture.h"
#include "support/FactoryPresetCases.h"
#include "support/SoundFixtures.h"

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
class FactoryPresetSound : public ::testing::TestWithParam<FactoryPreset>
{
};

void applyPreset(TessalyoxbloomAudioProcessor& processor, const FactoryPreset& preset)
{
    for (const auto& [id, value] : preset.values())
        setPlain(processor, id, value);
}
} // namespace

// The VST3 and LV2 tests compare loaded values with the table exactly; that holds because every
// value in the table is one the parameter can hold.
TEST_P(FactoryPresetSound, EveryValueIsOneItsParameterHoldsExactly)
{
    TessalyoxbloomAudioProcessor processor;
    applyPreset(processor, GetParam());
    for (const auto& [id, value] : GetParam().values())
        EXPECT_EQ(plain(processor, id), value) << id;
}

// Two seconds of the pinned input, scaled to peak at −12 dBFS, never reach 0 dBFS.
TEST_P(FactoryPresetSound, AMinus12DbfsSignalStaysBelowFullScale)
{
    constexpr double presetRate = 48000.0;
    constexpr int length = 96000;
    float inputPeak = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
            inputPeak = std::max(inputPeak, std::abs(fixtureInput(channel, i, presetRate)));
    const float scale = juce::Decibels::decibelsToGain(-12.0f) / inputPeak;

    TessalyoxbloomAudioProcessor processor;
    applyPreset(processor, GetParam());
    prepare(processor, presetRate, 512);
    const auto out = run(
        processor,
        [&](int channel, int index) { return scale * fixtureInput(channel, index, presetRate); },
        length, 512);

    const float outputPeak = std::max(peak(out[0]), peak(out[1]));
    EXPECT_LT(outputPeak, 1.0f) << juce::Decibels::gainToDecibels(outputPeak) << " dBFS";
    RecordProperty("peak_dbfs",
                   juce::String(juce::Decibels::gainToDecibels(outputPeak), 2).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Presets, FactoryPresetSound, ::testing::ValuesIn(factoryPresets),
                         presetName);
