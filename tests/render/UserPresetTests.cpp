// The user's presets in the renderer: listed after the factory presets (whose lines stay as they
// are), marked as the user's (and damaged or foreign files as unreadable), and applied by --preset
// NAME, in any letter case, by loading the file into the hosted VST3. The folder is the test's own
// (OXBLOOM_USER_PRESET_FOLDER).
#include "RenderTestSupport.h"

#include "processor/FactoryPresets.h"
#include "processor/presets/PresetFolder.h"

using namespace oxbloom::test;

namespace
{
juce::MemoryBlock contentsOf(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    return data;
}

// The variable the renderer reads, pointed at a folder of this test while it lives.
class UserPresetFolder
{
public:
    explicit UserPresetFolder(const juce::File& folderToUse)
        : folder(folderToUse)
        , saved(juce::SystemStats::getEnvironmentVariable(oxbloom::userPresetFolderVariable, {}))
    {
        folder.createDirectory();
        setenv(oxbloom::userPresetFolderVariable, folder.getFullPathName().toRawUTF8(), 1);
    }
    ~UserPresetFolder() { setenv(oxbloom::userPresetFolderVariable, saved.toRawUTF8(), 1); }

    const juce::File folder;

private:
    const juce::String saved;
};
} // namespace

TEST(RenderUserPresets, AreListedAfterTheFactoryPresetsAndRenderAsTheirSettings)
{
    ScratchFolder scratch;
    const UserPresetFolder user(scratch.file("user"));
    const auto mine = user.folder.getChildFile("Mine.vstpreset");

    // A preset file as a host writes it, from settings.
    auto run = runRenderer({ "--quiet", "--demo", path(scratch.file("set.wav")), "--set", "Age=19",
                             "--set", "Mix=45", "--save-state", path(mine) });
    ASSERT_EQ(run.exitCode, 0) << run.output;
    user.folder.getChildFile("Broken.vstpreset").replaceWithText("not a preset");
    // Another plug-in's preset (its class ID), and one cut short before its chunk list.
    auto bytes = contentsOf(mine);
    auto foreign = bytes;
    static_cast<char*>(foreign.getData())[8] ^= 1;
    user.folder.getChildFile("Foreign.vstpreset")
        .replaceWithData(foreign.getData(), foreign.getSize());
    user.folder.getChildFile("Half.vstpreset")
        .replaceWithData(bytes.getData(), bytes.getSize() / 2);
    // The factory files the install command puts beside them are not listed twice.
    ASSERT_TRUE(mine.copyFileTo(user.folder.getChildFile("Dusty 78.vstpreset")));

    run = runRenderer({ "--list-presets" });
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto last = oxbloom::factoryPresets.back();
    const auto factoryEnd = run.output.indexOf(juce::String(last.name) + "\n");
    ASSERT_GE(factoryEnd, 0) << run.output;
    const auto userLines = run.output.substring(run.output.indexOf(factoryEnd, "Broken"));
    const auto line = [&](const char* name, const char* mark)
    {
        return juce::String(name) + " (" + mark + ")\n    "
               + user.folder.getChildFile(juce::String(name) + ".vstpreset").getFullPathName()
               + "\n";
    };
    EXPECT_EQ(userLines,
              line("Broken", "user preset, unreadable") + line("Foreign", "user preset, unreadable")
                  + line("Half", "user preset, unreadable") + line("Mine", "user preset"));

    run =
        runRenderer({ "--quiet", "--demo", path(scratch.file("preset.wav")), "--preset", "mINE" });
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(contentsOf(scratch.file("preset.wav")), contentsOf(scratch.file("set.wav")));

    run = runRenderer(
        { "--quiet", "--demo", path(scratch.file("broken.wav")), "--preset", "Broken" });
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(run.output.contains("Broken.vstpreset' is not a plug-in state")) << run.output;
    EXPECT_FALSE(scratch.file("broken.wav").exists());
}
