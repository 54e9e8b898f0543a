// What a host asks a new instance: name, MIDI, tail, programs, editor, bus layouts, and the
// parameter-change hook.
#include "support/ProcessorFixture.h"

using namespace oxbloom;
using namespace oxbloom::test;

TEST(Lifecycle, NewInstanceAnswersTheHostsQuestions)
{
    // Nothing prepares this instance: every answer below must already hold straight after
    // construction, which is when a host scans a plugin.
    TessalyoxbloomAudioProcessor processor;
    EXPECT_EQ(processor.getName(), "Oxbloom");
    EXPECT_FALSE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_EQ(processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ(processor.getLatencySamples(), 0);
    EXPECT_TRUE(processor.hasEditor());
    EXPECT_FALSE(processor.supportsDoublePrecisionProcessing());

    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    // Program 0 is the only one, so selecting 3 and renaming 0 must both be ignored. An index past
    // the end, such as 5, still gets the same name.
    processor.setCurrentProgram(3);
    processor.changeProgramName(0, "renamed");
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), "Default");
    EXPECT_EQ(processor.getProgramName(5), "Default");

    EXPECT_EQ(processor.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ(processor.getMainBusNumOutputChannels(), 2);
}

TEST(Lifecycle, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    // One layout and the answer expected for it. The name only labels a failure.
    struct Case
    {
        const char* name;
        Set in;
        Set out;
        bool accepted;
    };
    const Case cases[] = {
        { "stereo/stereo", Set::stereo(), Set::stereo(), true },
        { "mono/mono", Set::mono(), Set::mono(), true },
        { "mono/stereo", Set::mono(), Set::stereo(), false },
        { "stereo/mono", Set::stereo(), Set::mono(), false },
        { "5.1/5.1", Set::create5point1(), Set::create5point1(), false },
        { "disabled/stereo", Set::disabled(), Set::stereo(), false },
        { "stereo/disabled", Set::stereo(), Set::disabled(), false },
    };

    TessalyoxbloomAudioProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        // This asks about a layout without applying it, so a single processor can serve every case
        // and no answer depends on the one before.
        EXPECT_EQ(processor.checkBusesLayoutSupported(layout), c.accepted);
    }
}

namespace
{
// Counts how often the update hook runs, then passes on to the real one so that the processor
// behaves as usual. A call made while the base class is being constructed would not reach this
// override, so the count covers only what happens afterwards.
class CountingProcessor : public TessalyoxbloomAudioProcessor
{
public:
    void updateParameters() override
    {
        ++updates;
        TessalyoxbloomAudioProcessor::updateParameters();
    }

    int updates = 0;
};
} // namespace

TEST(Lifecycle, ChangingAnyParameterRunsTheUpdateOnce)
{
    const char* ids[] = { "inputID",    "outputID",     "driveID", "hissVolumeID", "dustVolumeID",
                          "vinylLFOID", "sourceModeID", "modeID",  "safeClipID" };

    CountingProcessor processor;
    for (const auto* id : ids)
    {
        SCOPED_TRACE(id);
        auto& p = parameter(processor, id);
        // Compares against the count just before the change, so each parameter is judged alone.
        const auto before = processor.updates;
        // Jumps to the far end of the normalised range, so the value is sure to change: 0.8 goes
        // to 0, while 0.5 or less goes to 1. The count is read right after, with no message loop
        // in between, so the update has to run inside this call.
        p.setValueNotifyingHost(p.getValue() > 0.5f ? 0.0f : 1.0f);
        EXPECT_EQ(processor.updates, before + 1);
    }

    // Setting the value a parameter already has changes nothing.
    const auto before = processor.updates;
    // The local array called ids does not get in the way here: a name in front of :: is looked up
    // only among namespaces and types, so this finds the namespace.
    auto& mono = parameter(processor, ids::mono);
    mono.setValueNotifyingHost(mono.getValue());
    EXPECT_EQ(processor.updates, before);
}

TEST(Lifecycle, PreparationRunsTheUpdateAndReleaseChangesNothing)
{
    CountingProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    EXPECT_EQ(processor.updates, 1);
    processor.releaseResources();
    processor.prepareToPlay(44100.0, 256);
    // Covers the release too: had releaseResources run an update, the count would be 3.
    EXPECT_EQ(processor.updates, 2);
}
