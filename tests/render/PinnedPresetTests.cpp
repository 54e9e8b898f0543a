// A VST3 preset written by an earlier oxbloom-render, pinned: the built VST3 loads it to exactly
// the values it was saved with, and writes the same bytes back.
#include "PluginHost.h"
#include "Renderer.h"
#include "support/StateFixtures.h"

using namespace oxbloom::test;

TEST(PinnedPreset, TheRenderersPresetLoadsItsValuesAndSavesTheSameBytes)
{
    const auto& c = rendererPresetCase();
    const auto file = stateFixtureFolder().getChildFile(c.file);
    juce::MemoryBlock fixture;
    ASSERT_TRUE(file.loadFileAsData(fixture)) << file.getFullPathName();

    oxbloom::host::Host host;
    auto instance =
        oxbloom::render::loadPlugin(host, juce::File(OXBLOOM_VST3_BUNDLE), 48000.0, 512, 2);
    oxbloom::render::loadState(*instance, file);

    for (const auto& expected : expectedParameterValues(c))
    {
        auto* parameter = parameterWithId(*instance, expected.id);
        ASSERT_NE(parameter, nullptr) << expected.id;
        EXPECT_EQ(parameter->getValue(), parameter->getValueForText(juce::String(expected.value)))
            << expected.id << " reads " << parameter->getCurrentValueAsText();
    }

    EXPECT_TRUE(oxbloom::render::presetOf(*instance) == fixture);
}
