// A user preset as the plug-in saves it, loaded through the real VST3 host path (the VST3 preset
// call behind JUCE's VST3PluginFormat::setStateFromVSTPresetFile, Steinberg's preset file code)
// into a fresh instance of the built bundle: every parameter takes exactly the preset's value.
#include "ParameterTable.h"
#include "PluginHost.h"
#include "PluginState.h"

#include <gtest/gtest.h>

using namespace oxbloom::host;

namespace
{
struct SavedValue
{
    const char* id;
    const char* plain; // as the writer sets it
    const char* text;  // as a host user gives it
};

// Every parameter away from its default.
constexpr SavedValue savedValues[] = {
    { "inputID", "-3.25", "-3.25" },  { "outputID", "4", "4" },
    { "driveID", "12.5", "12.5" },    { "hissVolumeID", "7", "7" },
    { "dustVolumeID", "-11", "-11" }, { "vinylLFOID", "2.5", "2.5" },
    { "sourceModeID", "0", "off" },   { "modeID", "1", "on" },
    { "safeClipID", "0", "off" },     { "mixID", "37", "37" },
    { "qualityID", "1", "High" },
};
} // namespace

TEST(HostUserPreset, APresetSavedByThePluginLoadsThroughVst3HostingWithExactlyItsValues)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory().wasOk());

    // As a full path of this system's (under Wine, the build machine's / is a drive).
    const auto writer = juce::File(OXBLOOM_USER_PRESET_WRITER).getFullPathName();
    juce::StringArray command{ writer, folder.getFile().getFullPathName(), "Host Check" };
    for (const auto& value : savedValues)
        command.add(juce::String(value.id) + "=" + value.plain);
    juce::ChildProcess process;
    ASSERT_TRUE(process.start(command)) << writer;
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    ASSERT_EQ(process.getExitCode(), 0u) << output;

    const auto preset = folder.getFile().getChildFile("Host Check.vstpreset");
    ASSERT_TRUE(preset.existsAsFile());

    Host host;
    juce::String error;
    auto instance = host.load(juce::File(OXBLOOM_VST3_BUNDLE), 48000.0, 512, error);
    ASSERT_NE(instance, nullptr) << error;
    ASSERT_NO_THROW(loadState(*instance, preset));

    const ParameterTable table(*instance);
    for (const auto& value : savedValues)
    {
        SCOPED_TRACE(value.id);
        const auto& entry = table.find(value.id);
        EXPECT_EQ(entry.parameter->getValue(), table.normalisedValueFor(entry, value.text));
    }
    folder.getFile().deleteRecursively();
}
