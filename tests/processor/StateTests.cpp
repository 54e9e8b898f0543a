// Saving and restoring with the host's project: the blob's structure, the window size, partial
// and damaged states, and byte strings built to make a trusting reader hang or allocate gigabytes.
#include "support/EngineFixture.h"

#include "processor/SavedState.h"

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
// Bytes that hold no tree give an invalid ValueTree, whose type matches no name and which has no
// children.
juce::ValueTree parse(const juce::MemoryBlock& block)
{
    return juce::ValueTree::readFromData(block.getData(), block.getSize());
}

juce::MemoryBlock serialise(const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream(block, false);
    tree.writeToStream(stream);
    return block;
}

// Keyed by ID, so one EXPECT_EQ on two maps compares the whole set of parameters exactly and
// prints both sides when a value differs.
std::map<juce::String, float> allValues(TessalyoxbloomAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
            values[ranged->paramID] = plain(processor, ranged->paramID);
    return values;
}

// Looks at direct children only; a node of this type nested deeper is not counted.
int countChildren(const juce::ValueTree& tree, const juce::Identifier& type)
{
    int n = 0;
    for (const auto& child : tree)
        n += child.hasType(type) ? 1 : 0;
    return n;
}

// Loads the tree into a processor set away from the defaults (output -3 dB, Age 7), so that a
// parameter the load must leave alone shows it.
void loadIntoEdited(TessalyoxbloomAudioProcessor& processor, const juce::ValueTree& tree)
{
    setPlain(processor, ids::output, -3.0f);
    setPlain(processor, ids::age, 7.0f);
    loadState(processor, serialise(tree));
}
} // namespace

TEST(State, FreshSaveIsAParameterTreeWithOneParamPerParameterAndATrailingVariablesNode)
{
    TessalyoxbloomAudioProcessor processor;
    const auto tree = parse(saveState(processor));

    ASSERT_TRUE(tree.hasType("PARAMETERS"));
    // Nine PARAM nodes at indices 0 to 8, then the Variables node at index 9.
    ASSERT_EQ(tree.getNumChildren(), 10);

    // A map makes the order of the nine irrelevant. A missing, renamed or repeated ID leaves it
    // different from the defaults below.
    std::map<juce::String, double> saved;
    for (int i = 0; i < 9; ++i)
    {
        const auto child = tree.getChild(i);
        EXPECT_TRUE(child.hasType("PARAM"));
        saved[child["id"].toString()] = static_cast<double>(child["value"]);
    }
    const std::map<juce::String, double> defaults{
        { "inputID", 0.0 },      { "outputID", 0.0 },     { "driveID", 30.0 },
        { "hissVolumeID", 0.0 }, { "dustVolumeID", 0.0 }, { "vinylLFOID", 0.0 },
        { "sourceModeID", 1.0 }, { "modeID", 0.0 },       { "safeClipID", 1.0 },
    };
    EXPECT_EQ(saved, defaults);

    const auto variables = tree.getChild(9);
    ASSERT_TRUE(variables.hasType("Variables"));
    // No window size has been stored yet, so the node has no width or height property of its own.
    // The zeros sit one level deeper, in the group's two children.
    EXPECT_EQ(variables.getNumProperties(), 0);
    ASSERT_EQ(variables.getNumChildren(), 1);
    const auto group = variables.getChild(0);
    EXPECT_TRUE(group.hasType("Group"));
    EXPECT_EQ(group["name"].toString(), "Vars");
    ASSERT_EQ(group.getNumChildren(), 2);
    const char* sizeNames[] = { "width", "height" };
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(group.getChild(i).hasType("Parameter"));
        EXPECT_EQ(group.getChild(i)["id"].toString(), sizeNames[i]);
        EXPECT_EQ(static_cast<double>(group.getChild(i)["value"]), 0.0);
    }
}

TEST(State, RepeatedSavesAndSavesAfterALoadCarryOneVariablesNode)
{
    TessalyoxbloomAudioProcessor processor;
    // The result is dropped on purpose: this save is made for what it may leave in the processor's
    // own tree, which the next save must not add to.
    saveState(processor);
    const auto twice = saveState(processor);
    EXPECT_EQ(countChildren(parse(twice), "Variables"), 1);

    TessalyoxbloomAudioProcessor other;
    loadState(other, twice);
    // Saved twice from the loaded instance: the first save follows a load that brought a Variables
    // node with it, the second follows a save.
    EXPECT_EQ(countChildren(parse(saveState(other)), "Variables"), 1);
    EXPECT_EQ(countChildren(parse(saveState(other)), "Variables"), 1);
}

TEST(State, ParametersAndWindowSizeRoundTripIntoANewInstance)
{
    TessalyoxbloomAudioProcessor source;
    setPlain(source, ids::input, -7.25f);
    setPlain(source, ids::movement, 3.5f);
    setPlain(source, ids::mono, 1.0f);
    source.storeEditorSize(900, 600);
    const auto blob = saveState(source);

    const auto variables = parse(blob).getChildWithName("Variables");
    // Once an editor size is stored, it is written as properties of the Variables node itself.
    EXPECT_EQ(static_cast<int>(variables["width"]), 900);
    EXPECT_EQ(static_cast<int>(variables["height"]), 600);

    TessalyoxbloomAudioProcessor restored;
    loadState(restored, blob);
    EXPECT_EQ(allValues(restored), allValues(source));
    EXPECT_EQ(restored.getStoredEditorSize().x, 900.0f);
    EXPECT_EQ(restored.getStoredEditorSize().y, 600.0f);
    EXPECT_TRUE(restored.getSavedState().getVariables().isValid());
}

TEST(State, ASaveRightAfterAChangeCarriesTheNewValue)
{
    // The framework copies parameter values into its tree on a timer; no message loop runs here,
    // so only an explicit flush can get the new value into the blob.
    TessalyoxbloomAudioProcessor processor;
    // Puts the old values (output 0, clip 1) into the framework's tree first. Without a flush, the
    // second save would still write those instead of 4.5 and 0.
    saveState(processor);
    setPlain(processor, ids::output, 4.5f);
    setPlain(processor, ids::clip, 0.0f);

    const auto tree = parse(saveState(processor));
    EXPECT_FLOAT_EQ(static_cast<float>(tree.getChildWithProperty("id", "outputID")["value"]), 4.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(tree.getChildWithProperty("id", "safeClipID")["value"]),
                    0.0f);
}

TEST(State, AParameterMissingFromTheStateKeepsItsValueAndSurvivesTheNextSave)
{
    TessalyoxbloomAudioProcessor donor;
    setPlain(donor, ids::age, 12.0f);
    auto tree = parse(saveState(donor));
    tree.removeChild(tree.getChildWithProperty("id", "inputID"), nullptr);
    const auto partial = serialise(tree);

    TessalyoxbloomAudioProcessor processor;
    // 5 is neither the default (0) nor anything in the state, so finding it after the load shows
    // that the parameter was left alone and not reset.
    setPlain(processor, ids::input, 5.0f);
    loadState(processor, partial);
    EXPECT_FLOAT_EQ(plain(processor, ids::input), 5.0f);
    EXPECT_FLOAT_EQ(plain(processor, ids::age), 12.0f);

    // The loaded tree had no inputID node, so the save has to write one again. Otherwise the new
    // instance would come up at the default of 0.
    TessalyoxbloomAudioProcessor reopened;
    loadState(reopened, saveState(processor));
    EXPECT_FLOAT_EQ(plain(reopened, ids::input), 5.0f);
}

// Mix and Quality came after the nine: each is saved only when it differs from its default (Mix
// 100, Quality Standard), so a state of the defaults is the bytes an earlier version saves, and
// a state without one, from any version, loads it at its default.
TEST(State, LaterParametersAreSavedOnlyAwayFromTheirDefaultsAndLoadAtThemWhenAbsent)
{
    struct Case
    {
        const char* id;
        float changed;
        float defaultValue;
    };
    const Case cases[] = { { ids::quality, 1.0f, 0.0f }, { ids::mix, 40.0f, 100.0f } };

    // This local hides the helper of the same name, which is why the calls below are written
    // test::plain.
    TessalyoxbloomAudioProcessor plain;
    const auto defaultState = saveState(plain);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_FALSE(parse(defaultState).getChildWithProperty("id", c.id).isValid());

        TessalyoxbloomAudioProcessor changed;
        setPlain(changed, c.id, c.changed);
        setPlain(changed, ids::age, 12.0f);
        const auto changedState = saveState(changed);
        EXPECT_DOUBLE_EQ(
            static_cast<double>(parse(changedState).getChildWithProperty("id", c.id)["value"]),
            c.changed);

        TessalyoxbloomAudioProcessor processor;
        loadState(processor, changedState);
        EXPECT_FLOAT_EQ(test::plain(processor, c.id), c.changed);
        EXPECT_FLOAT_EQ(test::plain(processor, ids::age), 12.0f);

        // Here absence means the default: Mix goes from 40 back to 100. That differs from the
        // original nine, where a parameter missing from the state keeps its current value.
        loadState(processor, defaultState);
        EXPECT_FLOAT_EQ(test::plain(processor, c.id), c.defaultValue);
        // Compares bytes, so going back to the default must also remove the node that the changed
        // state brought in.
        EXPECT_EQ(saveState(processor), defaultState);
    }
}

// What an earlier version meets in a state of this one, and this one in a later one's: a
// parameter it does not know. The ones it knows load; the other is kept and saved again.
TEST(State, AStateWithAParameterFromALaterVersionLoadsTheOnesKnownAndKeepsTheRest)
{
    TessalyoxbloomAudioProcessor donor;
    setPlain(donor, ids::age, 12.0f);
    setPlain(donor, ids::quality, 1.0f);
    setPlain(donor, ids::mix, 70.0f);
    auto tree = parse(saveState(donor));
    juce::ValueTree future("PARAM");
    future.setProperty("id", "laterID", nullptr);
    future.setProperty("value", 3.0, nullptr);
    // Inserting at the last index puts the unknown parameter before the final child, so the
    // trailing node stays last.
    tree.addChild(future, tree.getNumChildren() - 1, nullptr);

    TessalyoxbloomAudioProcessor processor;
    loadState(processor, serialise(tree));
    EXPECT_FLOAT_EQ(plain(processor, ids::age), 12.0f);
    EXPECT_FLOAT_EQ(plain(processor, ids::quality), 1.0f);
    EXPECT_FLOAT_EQ(plain(processor, ids::mix), 70.0f);
    // No parameter of the processor answers to this ID, so the value can only be seen in the tree
    // that the next save writes.
    EXPECT_DOUBLE_EQ(
        static_cast<double>(
            parse(saveState(processor)).getChildWithProperty("id", "laterID")["value"]),
        3.0);
}

TEST(State, AStateWithoutVariablesRestoresParametersAndForgetsTheWindowSize)
{
    TessalyoxbloomAudioProcessor donor;
    setPlain(donor, ids::hissVolume, -12.0f);
    auto tree = parse(saveState(donor));
    tree.removeChild(tree.getChildWithName("Variables"), nullptr);

    TessalyoxbloomAudioProcessor processor;
    // A size is stored first, so the zeros checked below show that the load cleared it and not
    // merely that none was ever set.
    processor.storeEditorSize(1200, 800);
    loadState(processor, serialise(tree));

    EXPECT_FLOAT_EQ(plain(processor, ids::hissVolume), -12.0f);
    EXPECT_EQ(processor.getStoredEditorSize().x, 0.0f);
    EXPECT_EQ(processor.getStoredEditorSize().y, 0.0f);
    EXPECT_FALSE(processor.getSavedState().getVariables().isValid());
    // Unlike a fresh instance, which writes a Variables node on its first save, one that loaded a
    // state without the node does not add it back.
    EXPECT_EQ(countChildren(parse(saveState(processor)), "Variables"), 0);
}

TEST(State, UnreadableBytesChangeNoParameterNorTheWindowSize)
{
    TessalyoxbloomAudioProcessor processor;
    setPlain(processor, ids::dustVolume, 7.0f);
    processor.storeEditorSize(900, 0);
    const auto before = allValues(processor);

    const char zero = 0;
    // Three kinds of unreadable input: no data at all, a single zero byte, and a valid pointer
    // with a negative length. None may reach a parameter.
    processor.setStateInformation(nullptr, 0);
    processor.setStateInformation(&zero, 1);
    processor.setStateInformation(&zero, -5);

    EXPECT_EQ(allValues(processor), before);
    EXPECT_EQ(processor.getStoredEditorSize().x, 900.0f);
    // The failed load still leaves a trace. The window size survives in memory, but the variables
    // tree is invalid and the next save has no Variables node, so the 900 is not written.
    EXPECT_FALSE(processor.getSavedState().getVariables().isValid());
    EXPECT_EQ(countChildren(parse(saveState(processor)), "Variables"), 0);
}

namespace
{
// Byte strings in the value-tree format whose counts the bytes cannot back.
juce::MemoryBlock hostileBlob(const std::function<void(juce::MemoryOutputStream&)>& write)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    write(out);
    return block;
}

// In this format a tree is its type name, a property count, the properties, a child count and then
// the children. The caller must go on from the properties, or from the child count when
// numProperties is 0.
void writeParamTreeStart(juce::MemoryOutputStream& out, int numProperties)
{
    out.writeString("PARAMETERS");
    out.writeCompressedInt(numProperties);
}
} // namespace

TEST(State, HostileCountsAreRejectedBeforeTheReaderTrustsThem)
{
    // The largest int, 2147483647. A reader that reserved memory or looped by this count before
    // comparing it with the bytes left would stall or run out of memory.
    constexpr int huge = 0x7fffffff;
    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
    };
    const Case cases[] = {
        { "property count larger than the data",
          hostileBlob([](auto& out) { writeParamTreeStart(out, huge); }) },
        { "child count larger than the data", hostileBlob(
                                                  [](auto& out)
                                                  {
                                                      // With no properties, the next number in the stream
                                                      // is read as the child count.
                                                      writeParamTreeStart(out, 0);
                                                      out.writeCompressedInt(huge);
                                                  }) },
        { "binary property larger than the data", hostileBlob(
                                                      [](auto& out)
                                                      {
                                                          writeParamTreeStart(out, 1);
                                                          // A property is its name, the length of its value, a
                                                          // type byte and the data. Here the length is the
                                                          // false number, and no data follows the type byte.
                                                          out.writeString("blob");
                                                          out.writeCompressedInt(huge);
                                                          out.writeByte(8);
                                                      }) },
        { "array property with more items than data", hostileBlob(
                                                          [](auto& out)
                                                          {
                                                              writeParamTreeStart(out, 1);
                                                              out.writeString("list");
                                                              // The property's own length is small this time. The
                                                              // false count sits inside the value, so checking
                                                              // property lengths alone would not find it.
                                                              out.writeCompressedInt(5);
                                                              out.writeByte(7);
                                                              out.writeCompressedInt(huge);
                                                          }) },
        // Found by the fuzzer: a property count of minus 2^31, which JUCE's reader would negate.
        { "a count whose negation an int cannot hold",
          juce::MemoryBlock("\x6c\x00\x84\x00\x00\x00\x80", 7) },
        { "nesting deep enough to exhaust the stack", hostileBlob(
                                                          [](auto& out)
                                                          {
                                                              // Each level is a node named T with no properties
                                                              // and one child, five bytes in all, so the blob is
                                                              // about 1 MB. Every count is plausible on its own;
                                                              // it is the depth that a recursive reader cannot
                                                              // survive.
                                                              for (int i = 0; i < 200000; ++i)
                                                              {
                                                                  out.writeString("T");
                                                                  out.writeCompressedInt(0);
                                                                  out.writeCompressedInt(1);
                                                              }
                                                          }) },
    };

    TessalyoxbloomAudioProcessor processor;
    // Moved away from the default of 0, so a load that reset the parameters would show up as well
    // as one that wrote wrong values.
    setPlain(processor, ids::input, -3.0f);
    const auto before = allValues(processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The check is called directly first, then the same blob goes through the normal load.
        // This shows both that the check refuses it and that loading it changes nothing.
        EXPECT_FALSE(StateFormat::isSafeToRead(c.blob.getData(), c.blob.getSize()));
        loadState(processor, c.blob);
        EXPECT_EQ(allValues(processor), before);
    }
}

TEST(State, EveryRealSaveIsSafeToReadAndArbitraryBytesAreHarmless)
{
    TessalyoxbloomAudioProcessor processor;
    setPlain(processor, ids::age, 3.0f);
    const auto real = saveState(processor);
    EXPECT_TRUE(StateFormat::isSafeToRead(real.getData(), real.getSize()));
    const auto before = allValues(processor);

    // Random bytes, and the real save with random bytes flipped: loading must not crash, hang
    // or change any parameter (the flips may of course change a stored value, so only the
    // random blobs are checked for that).
    juce::Random random(1234);
    for (int round = 0; round < 300; ++round)
    {
        // The upper end of the range is excluded, so lengths run from 1 to 199 bytes. The seed is
        // fixed, so a failing round comes back on the next run.
        juce::MemoryBlock blob(static_cast<size_t>(random.nextInt({ 1, 200 })));
        random.fillBitsRandomly(blob.getData(), blob.getSize());
        loadState(processor, blob);
        // The same processor takes all 300 random blobs, so a value changed in one round is caught
        // at once.
        EXPECT_EQ(allValues(processor), before);

        // Each round starts from the intact save and overwrites four random positions. A position
        // can repeat and a new byte can equal the old one, so some rounds change fewer than four.
        auto damaged = real;
        for (int flips = 0; flips < 4; ++flips)
            damaged[static_cast<size_t>(random.nextInt(static_cast<int>(damaged.getSize())))] =
                static_cast<char>(random.nextInt(256));
        // A new instance each round, because a damaged save may legitimately load with different
        // values and would spoil the comparison made on the shared processor.
        TessalyoxbloomAudioProcessor scratch;
        loadState(scratch, damaged);
        // Whatever tree the damaged bytes left behind must also survive being written out again.
        saveState(scratch);
    }

    // Bytes that read as a tree of another name (here text) are no state of ours either: the
    // parameters stay, and so does the name of the tree the next save writes.
    const char text[] = "not a state";
    // sizeof includes the terminating zero, 12 bytes in all. That zero ends the string, so the
    // reader takes the whole text as a type name.
    loadState(processor, juce::MemoryBlock(text, sizeof(text)));
    EXPECT_EQ(allValues(processor), before);
    EXPECT_TRUE(parse(saveState(processor)).hasType("PARAMETERS"));
}

TEST(State, AValueThatIsNotANumberKeepsTheParameterAsItWas)
{
    TessalyoxbloomAudioProcessor donor;
    auto tree = parse(saveState(donor));
    // Three forms of value: a NaN stored as a number, the text "nan", and a valid 4. The valid one
    // must still load, so one bad value does not discard the rest of the state.
    tree.getChildWithProperty("id", "outputID").setProperty("value", std::nan(""), nullptr);
    // The node driveID belongs to the parameter ids::age, which is why Age is the one expected to
    // stay at 7 below.
    tree.getChildWithProperty("id", "driveID").setProperty("value", "nan", nullptr);
    tree.getChildWithProperty("id", "inputID").setProperty("value", 4.0, nullptr);

    TessalyoxbloomAudioProcessor processor;
    loadIntoEdited(processor, tree);

    EXPECT_FLOAT_EQ(plain(processor, ids::output), -3.0f);
    EXPECT_FLOAT_EQ(plain(processor, ids::age), 7.0f);
    EXPECT_FLOAT_EQ(plain(processor, ids::input), 4.0f);

    // Runs one block of silence after the load, so that a NaN which slipped past the parameter
    // checks could still show itself in the audio.
    prepare(processor, 48000.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    EXPECT_TRUE(std::isfinite(buffer.getMagnitude(0, 64)));
}

// The address and undefined-behaviour build catches a reader that turns such an id into text.
TEST(State, AnIdThatIsNotTextNamesNoParameter)
{
    TessalyoxbloomAudioProcessor donor;
    // The donor's 6 and 9 differ both from the edited values (-3 and 7) and from the defaults (0
    // and 30), so the result tells which of the three each parameter ended up with.
    setPlain(donor, ids::output, 6.0f);
    setPlain(donor, ids::age, 9.0f);
    auto tree = parse(saveState(donor));
    // Replaces the id itself and keeps the value, so afterwards no node answers to outputID or
    // driveID and both parameters count as missing from the state.
    tree.getChildWithProperty("id", "outputID").setProperty("id", std::nan(""), nullptr);
    tree.getChildWithProperty("id", "driveID").setProperty("id", 1.0e300, nullptr);

    TessalyoxbloomAudioProcessor processor;
    loadIntoEdited(processor, tree);

    EXPECT_FLOAT_EQ(plain(processor, ids::output), -3.0f);
    EXPECT_FLOAT_EQ(plain(processor, ids::age), 7.0f);

    // The next save must write the kept values under their proper IDs, despite the two nodes with
    // unusable ones. A new instance would otherwise show 0 and 30.
    TessalyoxbloomAudioProcessor reopened;
    loadState(reopened, saveState(processor));
    EXPECT_FLOAT_EQ(plain(reopened, ids::output), -3.0f);
    EXPECT_FLOAT_EQ(plain(reopened, ids::age), 7.0f);
}
