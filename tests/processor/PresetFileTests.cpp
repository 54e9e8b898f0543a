// User presets as files: the names a preset may have, saving safely (a full disk, a folder that
// cannot be written, a device), reading damaged, truncated, foreign and empty files without a
// parameter changing, the listing, renaming and deleting. One table of cases.
#include "support/ProcessorFixture.h"

#include "processor/presets/PresetFile.h"
#include "processor/presets/PresetFolder.h"
#include "processor/presets/PresetName.h"
#include "processor/presets/SafeFile.h"

#include <cmath>
#include <cstring>
#include <functional>

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
// The folder's user presets, each read as the bar reads them after listing.
PresetList readListOf(const juce::File& folder)
{
    // Listing finds the files and reading settles which are readable, so a check of that flag
    // needs both steps in this order.
    auto list = listUserPresets(folder);
    readUserPresets(list);
    return list;
}

// A processor whose user presets live in a fresh folder of their own, removed afterwards.
struct PresetScene
{
    PresetScene()
    {
        // The members exist by now, so the directory is made and the processor pointed at it
        // before a case can save. Without this, presets would go to the processor's own choice of
        // folder.
        folder.createDirectory();
        processor.getPresets().setUserFolder(folder);
    }
    // Runs before the members are destroyed and takes along whatever a case left inside,
    // directories included.
    ~PresetScene() { folder.deleteRecursively(); }

    PresetManager& presets() { return processor.getPresets(); }
    PresetSettings settings() { return readSettings(processor.getValueTreeState()); }

    juce::File file(const juce::String& name) const { return presetFileFor(folder, name); }

    // Puts the bytes down as given, without going through PresetFile, so a case can store damaged
    // ones. The old file goes first because appendData would otherwise add to it.
    void write(const juce::String& name, const void* data, size_t size) const
    {
        // JUCE deletes a file given no bytes; an empty file is made on its own.
        file(name).deleteFile();
        file(name).create();
        file(name).appendData(data, size);
    }

    // Makes an entry straight from the path, with no listing. The rename case counts on it being
    // readable for a good file, and loadBytes on it being unreadable for a refused one.
    PresetEntry entry(const juce::String& name) const { return userPresetEntry(file(name)); }

    // A name of its own: the tests run as parallel processes.
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                  .getChildFile("oxbloom-presets-" + juce::Uuid().toString());
    TessalyoxbloomAudioProcessor processor;
};

// The default settings with only Age replaced, as the bytes of a whole preset file. The cases use
// 21, which no other parameter has as its default, so withValue can find Age by its value.
juce::MemoryBlock presetWithAge(float age)
{
    auto settings = defaultSettings();
    settings.values[static_cast<size_t>(indexOfParameter(ids::age))] = age;
    return PresetFile::write(settings);
}

// Repeats the unit while the whole of it still fits, so no character is split: 10 bytes of a
// three-byte unit give 9. The unit must not be empty, or the length would not grow and the loop
// would not end.
juce::String nameOfBytes(size_t numBytes, const juce::String& unit)
{
    juce::String name;
    while (name.getNumBytesAsUTF8() + unit.getNumBytesAsUTF8() <= numBytes)
        name << unit;
    return name;
}

// Sets or, given nothing, removes an environment variable, on either system.
void setEnvironment(const char* name, const juce::String& value)
{
#if JUCE_WINDOWS
    // On Windows an empty value given to _putenv_s removes the variable, so no second branch is
    // needed.
    _putenv_s(name, value.toRawUTF8());
#else
    // setenv with an empty value would leave the variable present but empty, so removing it takes
    // a call of its own.
    if (value.isEmpty())
        unsetenv(name);
    else
        setenv(name, value.toRawUTF8(), 1);
#endif
}

// Exactly maxPresetNameBytes long, most of it in three-byte characters.
juce::String longestName()
{
    // This reaches the limit exactly only while maxPresetNameBytes - 1 is a multiple of three. The
    // row for a name too long adds one more byte and counts on that.
    return nameOfBytes(maxPresetNameBytes - 1, juce::CharPointer_UTF8("\xe5\x8f\xa4")) + "x";
}

// One row of the table. The result of act carries both the presets' own refusals and the failures
// the helpers report, so for a refusal the words in messageHolds tell the expected reason from
// another one.
struct FileCase
{
    const char* what;
    std::function<juce::Result(PresetScene&)> act;
    bool succeeds;
    const char* messageHolds = ""; // for a refusal: words the user reads
};

// Saves under the name and proves the round trip. It expects to be the only save in its scene,
// since the listing must hold exactly one preset.
juce::Result saveAs(PresetScene& scene, const juce::String& name)
{
    setPlain(scene.processor, ids::age, 12.0f);
    // A refusal is passed on untouched, so the table can check the words the user would read.
    const auto saved = scene.presets().saveUserPreset(name);
    if (saved.failed())
        return saved;

    // Saved: the file is listed under its name and loads the values back.
    setPlain(scene.processor, ids::age, 3.0f);
    // Age now stands at 3, so finding 12 after the load shows the value came from the file and was
    // not merely left over.
    const auto listed = readListOf(scene.folder);
    if (listed.size() != 1 || listed[0].name != name || !listed[0].readable)
        return juce::Result::fail("not listed as saved");
    const auto loaded = scene.presets().loadUserPreset(listed[0].file);
    if (loaded.failed() || plain(scene.processor, ids::age) != 12.0f
        || scene.presets().getCurrentName() != name)
        return juce::Result::fail("did not load back: " + loaded.getErrorMessage());
    return juce::Result::ok();
}

// Loads bytes written as a user file; on failure no parameter may have changed and the file is
// listed as unreadable.
juce::Result loadBytes(PresetScene& scene, const juce::MemoryBlock& bytes)
{
    // The files loaded here keep the output at its default, so a load that stopped halfway could
    // show as a move away from -3.
    setPlain(scene.processor, ids::output, -3.0f);
    // Taken after the output is set and before the load, so the comparison covers all the settings
    // and not just the output.
    const auto before = scene.settings();
    scene.write("Broken", bytes.getData(), bytes.getSize());
    const auto loaded = scene.presets().loadUserPreset(scene.file("Broken"));
    // This message replaces the refusal and holds none of the words the rows look for, so a row
    // that expected a refusal still fails.
    if (loaded.failed() && (scene.settings() != before || scene.entry("Broken").readable))
        return juce::Result::fail("a failed load changed a parameter or was listed readable");
    return loaded;
}

// Works on a copy and does not check the position, which must lie inside the block. A VST3 preset
// opens with a 48-byte header: 4 bytes of mark, 4 of version, 32 of class id and 8 for the offset
// of the chunk list. So the rows that use 12 change the class id, 44 the high half of the offset,
// and 60 the data behind the header.
juce::MemoryBlock withByte(juce::MemoryBlock bytes, size_t position, char value)
{
    static_cast<char*>(bytes.getData())[position] = value;
    return bytes;
}

// The file with one stored value (a double, as JUCE's tree writes it) replaced by another.
juce::MemoryBlock withValue(juce::MemoryBlock bytes, double from, double to)
{
    auto* data = static_cast<char*>(bytes.getData());
    // The stored double can start at any byte, so the search goes byte by byte and compares memory
    // rather than reading a double from an unaligned place. Adding on the left keeps a block
    // shorter than 8 bytes from wrapping the unsigned size. With no match the bytes stay as they
    // were, the file loads, and a row expecting damage fails.
    for (size_t i = 0; i + sizeof(double) <= bytes.getSize(); ++i)
        if (std::memcmp(data + i, &from, sizeof(double)) == 0)
            std::memcpy(data + i, &to, sizeof(double));
    return bytes;
}

juce::MemoryBlock cut(const juce::MemoryBlock& bytes, size_t size)
{
    // Copies the first bytes into a new block; size must not be larger than the source.
    return { bytes.getData(), size };
}

// The table is built once, on the first call. Its functions capture nothing and act on the scene
// passed in, so the rows do not depend on their order.
const std::vector<FileCase>& fileCases()
{
    static const std::vector<FileCase> cases
    {
        { "a plain name", [](auto& s) { return saveAs(s, "Warm Start"); }, true },
            { "accents",
              [](auto& s)
              { return saveAs(s, juce::CharPointer_UTF8("\xc3\x87'est d\xc3\xa9j\xc3\xa0 vu")); },
              true },
            { "Japanese",
              [](auto& s)
              {
                  return saveAs(s, juce::CharPointer_UTF8("\xe5\x8f\xa4\xe3\x81\x84\xe3\x83\xac\xe3"
                                                          "\x82\xb3\xe3\x83\xbc\xe3\x83\x89"));
              },
              true },
            { "an emoji",
              [](auto& s) { return saveAs(s, juce::CharPointer_UTF8("Tape \xf0\x9f\x93\xbc")); },
              true },
            { "the longest name", [](auto& s) { return saveAs(s, longestName()); }, true },
            { "a leading dot", [](auto& s) { return saveAs(s, ".Hidden"); }, false,
              "start with a dot" },
            { "empty", [](auto& s) { return saveAs(s, ""); }, false, "needs a name" },
            { "only spaces", [](auto& s) { return saveAs(s, "   "); }, false, "needs a name" },
            { "a slash", [](auto& s) { return saveAs(s, "A/B"); }, false, "cannot hold" },
            { "a backslash", [](auto& s) { return saveAs(s, "A\\B"); }, false, "cannot hold" },
            { "Windows' reserved characters",
              [](auto& s)
              {
                  // One accepted name is enough to return success, which fails this row because it
                  // expects a refusal.
                  for (auto* n : { "a<b", "a>b", "a:b", "a\"b", "a|b", "a?b", "a*b" })
                      if (saveAs(s, n).wasOk())
                          return juce::Result::ok();
                  // Runs the last name again to hand its refusal to the message check, as the loop
                  // drops the results it gets.
                  return saveAs(s, "a*b");
              },
              false, "cannot hold" },
            { "a control character", [](auto& s) { return saveAs(s, "Tab\there"); }, false,
              "cannot hold" },
            { "a device name", [](auto& s) { return saveAs(s, "CON"); }, false, "device" },
            { "a device name with an extension, in lower case",
              [](auto& s) { return saveAs(s, "lpt9.old"); }, false, "device" },
            { "every device name",
              [](auto& s)
              {
                  // Mixed letter cases, because Windows takes these names as devices in any case.
                  for (auto* n : { "PRN", "aux", "Nul", "COM1", "com9", "LPT1" })
                      if (saveAs(s, n).wasOk())
                          return juce::Result::ok();
                  // Windows also reserves a device name followed by an extension, so the message
                  // is checked on such a name.
                  return saveAs(s, "NUL.txt");
              },
              false, "device" },
            { "a factory preset's name", [](auto& s) { return saveAs(s, "dusty 78"); }, false,
              "factory preset's name" },
            { "a trailing dot", [](auto& s) { return saveAs(s, "Tape."); }, false, "end with" },
            { "a trailing space", [](auto& s) { return saveAs(s, "Tape "); }, false, "end with" },
            { "a name too long", [](auto& s) { return saveAs(s, longestName() + "x"); }, false,
              "too long" },
            { "a folder whose parent is a file",
              [](auto& s)
              {
                  // A directory cannot be made below a regular file, so creating the preset folder
                  // fails here whatever the user's rights are.
                  const auto blocker = s.folder.getChildFile("file");
                  blocker.replaceWithText("not a folder");
                  s.presets().setUserFolder(blocker.getChildFile("presets"));
                  // Saves directly, since saveAs would look for the result in the scene's folder
                  // and not in the one just set.
                  return s.presets().saveUserPreset("Anything");
              },
              false, "Could not create the folder" },
            { "a folder as the target",
              [](auto& s)
              {
                  // A directory now stands at the very path the preset would be saved to.
                  s.file("Taken").createDirectory();
                  return s.presets().saveUserPreset("Taken");
              },
              false, "not a regular file" },
#if !JUCE_WINDOWS
            { "a full disk",
              [](auto&)
              { return SafeFile::writeWholeFile(juce::File("/dev/full"), presetWithAge(1.0f)); },
              false, "space" },
            { "a device as the target",
              [](auto&)
              {
                  // The refusal is kept while the next step looks at the device again. A replace
                  // that swapped a regular file in for /dev/null would otherwise pass unnoticed if
                  // it also reported an error.
                  const auto refused =
                      SafeFile::replaceWholeFile(juce::File("/dev/null"), presetWithAge(1.0f));
                  return SafeFile::isRegularFile(juce::File("/dev/null"))
                             ? juce::Result::fail("replaced")
                             : refused;
              },
              false, "not a regular file" },
#endif
            { "a good file", [](auto& s) { return loadBytes(s, presetWithAge(21.0f)); }, true },
            { "an empty file", [](auto& s) { return loadBytes(s, {}); }, false, "too short" },
            { "a truncated file",
              [](auto& s)
              {
                  // The chunk list stands at the end of a VST3 preset, so losing the last 30 bytes
                  // damages it while the header stays whole.
                  const auto b = presetWithAge(21.0f);
                  return loadBytes(s, cut(b, b.getSize() - 30));
              },
              false, "damaged" },
            { "a file cut inside its state",
              [](auto& s) { return loadBytes(s, cut(presetWithAge(21.0f), 200)); }, false,
              "damaged" },
            { "another plug-in's preset",
              [](auto& s) { return loadBytes(s, withByte(presetWithAge(21.0f), 12, 'X')); }, false,
              "another plug-in" },
            { "not a preset",
              [](auto& s)
              {
                  // At 51 bytes the text is longer than the 48-byte header, so it is refused for
                  // what it holds and not for being too short.
                  const juce::String text("just some text that is long enough to have a header");
                  return loadBytes(s, { text.toRawUTF8(), text.getNumBytesAsUTF8() });
              },
              false, "not a VST3 preset" },
            { "a damaged state",
              [](auto& s) { return loadBytes(s, withByte(presetWithAge(21.0f), 60, '\x7f')); },
              false, "damaged" },
            { "a value no float holds",
              [](auto& s) { return loadBytes(s, withValue(presetWithAge(21.0f), 21.0, 1e300)); },
              false, "damaged" },
            { "a value that is not a number",
              [](auto& s)
              { return loadBytes(s, withValue(presetWithAge(21.0f), 21.0, std::nan(""))); },
              false, "damaged" },
            { "a chunk list pointing past the end",
              [](auto& s) { return loadBytes(s, withByte(presetWithAge(21.0f), 44, '\x70')); },
              false, "damaged" },
            { "a rename",
              [](auto& s)
              {
                  s.presets().saveUserPreset("Old");
                  const auto renamed = s.presets().renameUserPreset(s.entry("Old"), "New");
                  // A rename has to do three things: take the old file away, leave a readable one
                  // under the new name, and carry the current name along, as "Old" was the preset
                  // just saved.
                  if (renamed.wasOk()
                      && (s.file("Old").exists() || !s.entry("New").readable
                          || s.presets().getCurrentName() != "New"))
                      return juce::Result::fail("not renamed");
                  return renamed;
              },
              true },
            { "a rename onto another preset",
              [](auto& s)
              {
                  s.presets().saveUserPreset("One");
                  s.presets().saveUserPreset("Two");
                  // The name differs from "Two" only in letter case, so the clash must be found
                  // even where the file system would keep both files.
                  return s.presets().renameUserPreset(s.entry("One"), "two");
              },
              false, "exists already" },
            { "a rename to a refused name",
              [](auto& s)
              {
                  s.presets().saveUserPreset("One");
                  // Shows that a rename applies the same rules to a name as a save does.
                  return s.presets().renameUserPreset(s.entry("One"), "a|b");
              },
              false, "cannot hold" },
            { "a delete",
              [](auto& s)
              {
                  s.presets().saveUserPreset("Gone");
                  const auto deleted = s.presets().deleteUserPreset(s.entry("Gone"));
                  // A delete that reports success but leaves the file is turned into a failure; a
                  // refusal passes through with its own message.
                  return deleted.wasOk() && s.file("Gone").exists()
                             ? juce::Result::fail("still there")
                             : deleted;
              },
              true },
            { "a factory preset deleted",
              [](auto& s) { return s.presets().deleteUserPreset(listPresets(s.folder).front()); },
              false, "Factory presets cannot be deleted" },
            { "a factory preset renamed",
              [](auto& s)
              { return s.presets().renameUserPreset(listPresets(s.folder).front(), "Mine"); },
              false, "Factory presets cannot be renamed" },
            { "a file outside the folder deleted",
              [](auto& s)
              {
                  // Placed beside the scene's folder, with that folder's unique name in its own,
                  // so parallel runs do not meet on it.
                  const auto outside =
                      s.folder.getSiblingFile(s.folder.getFileName() + "-outside.vstpreset");
                  outside.replaceWithText("keep");
                  // The entry is made by hand because listing the scene's folder would not come
                  // across this file.
                  auto entry = userPresetEntry(outside);
                  const auto deleted = s.presets().deleteUserPreset(entry);
                  // Looked up before the clean-up below, which the scene cannot do for a file
                  // outside its folder.
                  const bool kept = outside.existsAsFile();
                  outside.deleteFile();
                  // If the file was deleted after all, success is returned, which fails the row
                  // since it expects a refusal.
                  return kept ? deleted : juce::Result::ok();
              },
              false, "not one of your presets" },
            { "a save over a name in another letter case",
              [](auto& s)
              {
                  s.presets().saveUserPreset("tape");
                  const auto saved = s.presets().saveUserPreset("Tape");
                  const auto listed = listUserPresets(s.folder);
                  // On a file system that tells letter cases apart, the second save could leave
                  // two files. One entry with the newer spelling is wanted on either kind.
                  return listed.size() == 1 && listed[0].name == "Tape"
                             ? saved
                             : juce::Result::fail("two spellings");
              },
              true },
    };
    return cases;
}
} // namespace

TEST(PresetFiles, EachCaseIsSavedOrRefusedWithAReason)
{
    for (const auto& fileCase : fileCases())
    {
        SCOPED_TRACE(fileCase.what);
        // A new scene for each row: saveAs needs an empty folder, and the current name or files of
        // one row must not reach the next.
        PresetScene scene;
        const auto result = fileCase.act(scene);
        // An expectation rather than an assertion, so one failing row does not keep the others
        // from running.
        EXPECT_EQ(result.wasOk(), fileCase.succeeds) << result.getErrorMessage();
        if (!fileCase.succeeds)
        {
            EXPECT_TRUE(result.getErrorMessage().contains(fileCase.messageHolds))
                << result.getErrorMessage();
        }
    }
}

TEST(PresetFiles, ListsFactoryPresetsThenUserPresetsInAnyLetterCaseAndMarksUnreadableOnes)
{
    PresetScene scene;
    for (const auto* name : { "beta", "Alpha", "gamma" })
        scene.presets().saveUserPreset(name);
    // Four bytes cannot hold a preset's header, yet the file must still be listed, marked as
    // unreadable.
    scene.write("Delta", "junk", 4);
    scene.folder.getChildFile("notes.txt").replaceWithText("not a preset");
    // The factory files as the install command puts them beside the user's.
    const auto factoryFile = PresetFile::write(settingsOf(factoryPresets[1]));
    // A valid file, but under a factory preset's name, so it must not appear a second time among
    // the user's presets.
    scene.write(factoryPresets[1].name, factoryFile.getData(), factoryFile.getSize());

    auto list = listPresets(scene.folder);
    readUserPresets(list);
    // The four are Alpha, beta, gamma and Delta. The text file and the copy of the factory preset
    // are not counted. Stopping here on another size keeps the loop below within the list.
    ASSERT_EQ(list.size(), factoryPresets.size() + 4);
    for (size_t i = 0; i < factoryPresets.size(); ++i)
        EXPECT_TRUE(list[i].isFactory() && list[i].name == factoryPresets[i].name);

    juce::StringArray user;
    for (size_t i = factoryPresets.size(); i < list.size(); ++i)
        user.add(list[i].name + (list[i].readable ? "" : " (unreadable)"));
    // Sorting by character code would put "Delta" before "beta", since capitals come first; the
    // expected order ignores case.
    EXPECT_EQ(user.joinIntoString(", "), "Alpha, beta, Delta (unreadable), gamma");
}

// Listing again opens only what changed: a file at the size and time it had keeps its verdict
// (here a good preset overwritten with junk of the same size, its time put back, still counts as
// readable, which shows it was not opened), while a new time, a new size or a new file is read.
TEST(PresetFiles, ReadingTheFolderAgainOpensOnlyNewAndChangedFiles)
{
    PresetScene scene;
    scene.presets().saveUserPreset("Kept");
    scene.presets().saveUserPreset("Touched");
    // The verdicts from when both files were still good; the second reading is given these to
    // compare with.
    const auto first = readListOf(scene.folder);
    ASSERT_EQ(first.size(), 2u);

    const auto overwriteKeepingSize = [&](const juce::String& name)
    {
        const auto file = scene.file(name);
        // Read before the overwrite, which would move it.
        const auto time = file.getLastModificationTime();
        juce::MemoryBlock junk(static_cast<size_t>(file.getSize()));
        junk.fillWith(0x5a);
        // An assertion in a lambda leaves only the lambda, so the test itself carries on after a
        // failure here and reports it.
        ASSERT_TRUE(file.replaceWithData(junk.getData(), junk.getSize()));
        ASSERT_TRUE(file.setLastModificationTime(time));
    };
    overwriteKeepingSize("Kept");
    overwriteKeepingSize("Touched");
    // Five seconds ahead, so the time differs from the first reading even where the file system
    // stores times coarsely and the test runs within one tick.
    ASSERT_TRUE(scene.file("Touched").setLastModificationTime(juce::Time::getCurrentTime()
                                                              + juce::RelativeTime::seconds(5)));
    scene.write("New", "junk", 4);
    scene.presets().saveUserPreset("Zeta");

    auto again = listUserPresets(scene.folder);
    // "Kept" matches its earlier size and time and keeps its verdict; "Touched" has only its size
    // in common. "New" and "Zeta" have no earlier entry, so both are opened, and only the second
    // is a preset.
    readUserPresets(again, first);
    juce::StringArray seen;
    for (const auto& entry : again)
        seen.add(entry.name + (entry.readable ? "" : " (unreadable)"));
    EXPECT_EQ(seen.joinIntoString(", "), "Kept, New (unreadable), Touched (unreadable), Zeta");

    // A reading from nothing opens every file.
    readUserPresets(again, {});
    // The first entry is "Kept", whose junk is found as soon as no earlier verdict stands in for
    // opening it.
    EXPECT_FALSE(again.front().readable);
}

TEST(PresetFiles, TheFolderIsWhereVst3HostsLookAndTheVariableOverridesIt)
{
    // Kept so the variable can be put back at the end. If it was not set this is empty, and
    // setEnvironment then removes it again.
    const auto saved = juce::SystemStats::getEnvironmentVariable(userPresetFolderVariable, {});
    // A value left by whoever runs the tests would hide the default folder, so it is cleared
    // before asking for the path.
    setEnvironment(userPresetFolderVariable, {});
    const auto folder = userPresetFolder().getFullPathName();
#if JUCE_WINDOWS
    EXPECT_TRUE(folder.endsWith("\\Documents\\VST3 Presets\\Tessaly DSP\\Oxbloom")) << folder;
#else
    EXPECT_EQ(folder,
              juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName()
                  + "/.vst3/presets/Tessaly DSP/Oxbloom");
#endif
    setEnvironment(userPresetFolderVariable, "private-presets");
    // The value set is a relative name, so only its last part is compared and not the directory it
    // is resolved against.
    EXPECT_EQ(userPresetFolder().getFileName(), "private-presets");
    // The checks above do not stop the test when they fail, so this line is reached and later
    // tests in the process find the variable as it was.
    setEnvironment(userPresetFolderVariable, saved);
}
