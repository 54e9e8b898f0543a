// oxbloom-render against the processor itself: a file rendered through the built VST3 holds the
// same samples as the same signal run through the plug-in's code in this process.
#include "render/RenderTestSupport.h"
#include "support/EngineFixture.h"

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
// One scenario, run once through the renderer and once in this process. `settings` and
// `renderArgs` must describe the same values in two notations: `ids::clip` at 0.0f pairs with
// "Clip=off". A change to one list without the other makes the comparison fail although the
// processing is right.
struct MatchCase
{
    const char* name;
    int numChannels;
    double sampleRate;
    int blockSize;
    std::vector<std::pair<juce::String, float>> settings; // in-process: ID and plain value
    juce::StringArray renderArgs;                         // the same settings for the renderer
};

// The renderer's sequence as the plug-in sees it: prepared once at load, then (inactive) given
// its layout and settings, then prepared again for the render.
std::vector<std::vector<float>> renderInProcess(const MatchCase& c,
                                                const juce::AudioBuffer<float>& input)
{
    TessalyoxbloomAudioProcessor processor;
    prepare(processor, c.sampleRate, c.blockSize);
    processor.releaseResources();

    const auto set =
        c.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only in
    // functions returning void.
    EXPECT_TRUE(processor.setBusesLayout(layout));

    for (const auto& [id, value] : c.settings)
        setPlain(processor, id, value);
    prepare(processor, c.sampleRate, c.blockSize);

    // Captures `input` by reference, which is enough because the signal is only called inside
    // run() below.
    const Signal signal = [&](int channel, int index) { return input.getSample(channel, index); };
    return run(processor, signal, input.getNumSamples(), c.blockSize, c.numChannels);
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MatchCase. It makes failures show the case's name instead of a dump of its bytes.
void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

// Becomes the last part of the test's name, so each case needs a unique name of letters and
// digits, without spaces or hyphens.
std::string caseName(const ::testing::TestParamInfo<MatchCase>& info)
{
    return info.param.name;
}

class RenderMatchesProcessor : public ::testing::TestWithParam<MatchCase>
{
};
} // namespace

// The length is 0.75 s plus 37 samples so that the last block is a partial one. At 48000 Hz that
// is 36037 samples: 70 blocks of 512, then one of 197, which run() passes on at its shorter size.
TEST_P(RenderMatchesProcessor, SampleForSample)
{
    const auto& c = GetParam();
    ScratchFolder folder;
    juce::WavAudioFormat wav;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // 32-bit float files carry the samples exactly, in and out.
    const auto input =
        testSignal(c.numChannels, static_cast<int>(c.sampleRate * 0.75) + 37, c.sampleRate);
    ASSERT_TRUE(writeAudio(wav, folder.file("in.wav"), input, c.sampleRate, 32));

    auto args = c.renderArgs;
    args.addArray({ "--block", juce::String(c.blockSize), "--quiet",
                    folder.file("in.wav").getFullPathName(),
                    folder.file("out.wav").getFullPathName() });
    const auto result = runRenderer(args);
    ASSERT_EQ(result.exitCode, 0) << result.output;

    const auto rendered = readAudio(formats, folder.file("out.wav"));
    // These two are assertions because the loops below index both results by channel and sample; a
    // file of another shape would be read out of range.
    ASSERT_EQ(rendered.samples.getNumChannels(), c.numChannels);
    ASSERT_EQ(rendered.samples.getNumSamples(), input.getNumSamples());
    EXPECT_EQ(rendered.sampleRate, c.sampleRate);
    EXPECT_EQ(rendered.bitsPerSample, 32);

    const auto expected = renderInProcess(c, input);
    for (int channel = 0; channel < c.numChannels; ++channel)
    {
        SCOPED_TRACE(channel);
        const auto& want = expected[static_cast<size_t>(channel)];
        EXPECT_GT(rms(want), 0.01); // the comparison is not between two silences
        // Stays -1 while the samples agree. The comparison is exact, with no tolerance, and stops
        // at the first difference, so a channel reports one failure rather than thousands.
        int firstMismatch = -1;
        for (int i = 0; i < input.getNumSamples() && firstMismatch < 0; ++i)
            if (rendered.samples.getSample(channel, i) != want[static_cast<size_t>(i)])
                firstMismatch = i;
        EXPECT_EQ(firstMismatch, -1)
            << "rendered " << rendered.samples.getSample(channel, juce::jmax(0, firstMismatch))
            << ", in-process " << want[static_cast<size_t>(juce::jmax(0, firstMismatch))];
    }
}

// GoogleTest evaluates these values when it registers the tests from main, not during static
// initialisation, so the `ids` globals of another file are ready by then. The render arguments
// deliberately mix parameter IDs ("driveID") with display names ("Hiss Volume").
INSTANTIATE_TEST_SUITE_P(
    Render, RenderMatchesProcessor,
    ::testing::Values(
        MatchCase{ "StereoDefaults", 2, 48000.0, 512, {}, {} },
        MatchCase{ "StereoSmallBlocksAt44k", 2, 44100.0, 100, {}, {} },
        MatchCase{ "MonoWithSettings",
                   1,
                   44100.0,
                   256,
                   { { ids::age, 12.0f },
                     { ids::hissVolume, -6.5f },
                     { ids::input, 4.0f },
                     { ids::clip, 0.0f } },
                   { "--set", "driveID=12", "--set", "Hiss Volume=-6.5", "--set", "Input=4",
                     "--set", "Clip=off" } },
        MatchCase{ "StereoMonoSwitchAndMovement",
                   2,
                   96000.0,
                   1024,
                   { { ids::mono, 1.0f }, { ids::movement, 7.25f }, { ids::output, -3.0f } },
                   { "--set", "Mono=on", "--set", "vinylLFOID=7.25", "--set", "outputID=-3" } },
        MatchCase{ "StereoMixAtHalf",
                   2,
                   48000.0,
                   512,
                   { { ids::mix, 50.0f }, { ids::age, 18.0f }, { ids::dustVolume, 9.0f } },
                   { "--set", "Mix=50", "--set", "Age=18", "--set", "dustVolumeID=9" } }),
    caseName);
