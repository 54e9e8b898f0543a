// The factory presets as users meet them: the VST3 preset files the build wrote, the renderer's
// --preset and --list-presets, the presets picture, and the README's table, all from one table.
#include "DemoPicture.h"
#include "PluginHost.h"
#include "Presets.h"
#include "Renderer.h"
#include "render/RenderTestSupport.h"
#include "support/FactoryPresetCases.h"
#include "support/SoundFixtures.h"

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
// This fixture has no state of its own. It exists so that the test below runs once per entry of
// factoryPresets, each entry arriving through GetParam().
class FactoryPresetFile : public ::testing::TestWithParam<FactoryPreset>
{
};

juce::File presetsFolder()
{
    // The path is fixed when the tests are compiled, so the preset files must already be there
    // when the tests run.
    return juce::File(OXBLOOM_PRESETS_DIR);
}
} // namespace

TEST_P(FactoryPresetFile, LoadsIntoTheVst3WithExactlyItsValues)
{
    const auto& preset = GetParam();
    const auto file =
        presetsFolder().getChildFile("vst3").getChildFile(juce::String(preset.name) + ".vstpreset");
    ASSERT_TRUE(file.existsAsFile()) << file.getFullPathName();

    host::Host host;
    auto instance = render::loadPlugin(host, juce::File(OXBLOOM_VST3_BUNDLE), 48000.0, 512, 2);
    auto* mix = parameterWithId(*instance, ids::mix);
    ASSERT_NE(mix, nullptr);
    // Mix is moved off to 37 first, so that the 100.00 expected at the end has to come from the
    // loaded file and not from a value that was there all along.
    mix->setValueNotifyingHost(mix->getValueForText("37"));
    render::loadState(*instance, file);

    for (const auto& [id, value] : preset.values())
    {
        auto* parameter = parameterWithId(*instance, id);
        ASSERT_NE(parameter, nullptr) << id;
        // The table's plain value goes through the parameter's own text conversion before the
        // comparison. Both sides are then normalised values with the same rounding, which is why
        // exact equality can be asked for.
        EXPECT_EQ(parameter->getValue(), parameter->getValueForText(juce::String(value)))
            << id << " reads " << parameter->getCurrentValueAsText();
    }
    // Every factory preset is the aged sound alone: Mix comes back to 100.
    EXPECT_EQ(mix->getCurrentValueAsText(), "100.00");
}

INSTANTIATE_TEST_SUITE_P(Presets, FactoryPresetFile, ::testing::ValuesIn(factoryPresets),
                         presetName);

TEST(FactoryPresets, NamesAreUniqueAndTheirFilesAreTheOnlyOnes)
{
    juce::StringArray names;
    for (const auto& preset : factoryPresets)
    {
        EXPECT_FALSE(names.contains(preset.name, true)) << preset.name;
        names.add(juce::String(preset.name) + ".vstpreset");
    }
    // The count is part of the contract: a fifteenth preset fails here even if its file was
    // written correctly.
    EXPECT_GE(factoryPresets.size(), 10u);
    EXPECT_LE(factoryPresets.size(), 14u);

    juce::StringArray files;
    for (const auto& file :
         presetsFolder().getChildFile("vst3").findChildFiles(juce::File::findFiles, false))
        files.add(file.getFileName());
    // A folder listing has no promised order, so both lists are sorted by the same case-sensitive
    // rule. A missing file, a stray file or a name used twice then makes them differ.
    names.sort(false);
    files.sort(false);
    EXPECT_EQ(files, names);
}

TEST(FactoryPresets, PresetByNameRendersAsItsSettingsDo)
{
    ScratchFolder folder;
    const auto& preset = factoryPresets[4];

    // Switches are spelled on or off for --set, so a stored 1 becomes "on" and 0 becomes "off";
    // other values are passed as numbers.
    const auto isSwitch = [](const juce::String& id)
    { return id == ids::track || id == ids::mono || id == ids::clip; };
    juce::StringArray settings;
    for (const auto& [id, value] : preset.values())
        settings.addArray(
            { "--set", juce::String(id) + "="
                           + (isSwitch(id) ? juce::String(value != 0.0f ? "on" : "off")
                                           : juce::String(value)) });

    const auto viaPreset = folder.file("preset.wav");
    const auto viaSettings = folder.file("settings.wav");
    // The name goes in as upper case, so for a name with small letters the run succeeds only if
    // the lookup ignores case.
    ASSERT_EQ(runRenderer({ "--quiet", "--preset", juce::String(preset.name).toUpperCase(),
                            "--demo", viaPreset.getFullPathName() })
                  .exitCode,
              0);
    auto args = settings;
    args.addArray({ "--quiet", "--demo", viaSettings.getFullPathName() });
    ASSERT_EQ(runRenderer(args).exitCode, 0);

    juce::MemoryBlock a, b;
    ASSERT_TRUE(viaPreset.loadFileAsData(a));
    ASSERT_TRUE(viaSettings.loadFileAsData(b));
    // Whole files are compared, byte for byte. This also needs the demo render to be repeatable:
    // noise that differed from run to run would fail it even with equal settings.
    EXPECT_TRUE(a == b);
}

TEST(FactoryPresets, ListShowsEveryPresetWithItsDescriptionAndSettings)
{
    const auto run = runRenderer({ "--list-presets" });
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const auto& preset : factoryPresets)
    {
        // The match covers line breaks and the four-space indents, so a change to the list's
        // layout fails here as well as a change to its words.
        EXPECT_TRUE(run.output.contains(juce::String(preset.name) + "\n    " + preset.description
                                        + "\n    " + render::describeSettings(preset)))
            << preset.name << "\n"
            << run.output;
    }
}

TEST(FactoryPresets, TheReadmeTableShowsEveryPresetAsTheTableDefinesIt)
{
    const auto readme = juce::File(OXBLOOM_README).loadFileAsString();
    for (const auto& preset : factoryPresets)
    {
        // The cells must have exactly one space beside each bar. Padding the README's columns to
        // line them up would break the match.
        const auto row = "| " + juce::String(preset.name) + " | " + preset.description + " | "
                         + render::describeSettings(preset) + " |";
        EXPECT_TRUE(readme.contains(row)) << row;
    }
}

TEST(FactoryPresets, ThePresetsPictureRendersTheSameBytesEveryTime)
{
    ScratchFolder folder;
    for (const auto* name : { "one.png", "two.png" })
    {
        const auto run =
            runRenderer({ "--quiet", "--presets-picture", folder.file(name).getFullPathName() });
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }

    juce::MemoryBlock one, two;
    ASSERT_TRUE(folder.file("one.png").loadFileAsData(one));
    ASSERT_TRUE(folder.file("two.png").loadFileAsData(two));
    EXPECT_TRUE(one == two);

    const auto image = juce::ImageFileFormat::loadFrom(folder.file("one.png"));
    // An image that fails to load has width 0, so this check also catches a file that is no
    // readable picture.
    EXPECT_EQ(image.getWidth(), render::pictureWidth);
    EXPECT_GT(image.getHeight(), 3 * 250);
}
