// The block chain as heard at the output: track switch, mono, clipper, gain ramps, level meter,
// and odd block shapes from the host.
#include "support/EngineFixture.h"

#include "processor/SafeClip.h"

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
// At this rate a 480-sample block, which some tests below use instead of 512, lasts exactly 10 ms.
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
} // namespace

TEST(Chain, TrackOffGivesTheNoiseBedOnlyWhateverTheInput)
{
    struct Case
    {
        const char* name;
        float inputDb;
        Signal signal;
    };
    const Case cases[] = {
        { "silence at 0 dB", 0.0f, silence() },
        { "loud tone at +20 dB", 20.0f, sine(440.0, rate, 0.9f) },
        { "tone at -20 dB", -20.0f, sine(100.0, rate, 0.5f) },
    };

    std::vector<std::vector<std::vector<float>>> outputs;
    for (const auto& c : cases)
    {
        // Each case gets a new processor, so its noise starts from the same state. Reusing one
        // would carry the noise onward and the exact comparison below would fail.
        TessalyoxbloomAudioProcessor processor;
        setPlain(processor, ids::track, 0.0f);
        setPlain(processor, ids::input, c.inputDb);
        prepare(processor, rate, blockSize);
        outputs.push_back(run(processor, c.signal, 4 * blockSize, blockSize));
    }

    // Without this check, three silent outputs would also be equal and the test would pass with no
    // noise bed at all.
    EXPECT_GT(rms(outputs[0][0]), 1e-4) << "the noise bed is heard";
    for (size_t i = 1; i < outputs.size(); ++i)
        EXPECT_EQ(outputs[i], outputs[0]) << cases[i].name;
}

TEST(Chain, TrackOnWithHissAndDustAtMinimumStillAddsThem)
{
    TessalyoxbloomAudioProcessor processor;
    setQuietLinear(processor);
    prepare(processor, rate, blockSize);
    const auto out = run(processor, silence(), 48000, blockSize);

    // Hiss at -25 dB and dust at -36 dB gain: quiet, but present on both channels.
    for (const auto& channel : out)
    {
        // The lower bound fails if the minimum settings mute the noise, the upper one if they
        // leave it loud.
        EXPECT_GT(rms(channel, 4800), 1e-6);
        EXPECT_LT(peak(channel), 0.1f);
    }
}

TEST(Chain, MonoCopiesTheSecondChannelOverTheFirstAtFullLevel)
{
    const Signal rightOnly = [](int channel, int i)
    { return channel == 1 ? 0.5f * static_cast<float>(std::sin(0.05 * i)) : 0.0f; };

    // The two processors differ only in the Mono switch and have the same noise, so their second
    // channels can be compared exactly.
    TessalyoxbloomAudioProcessor stereo;
    TessalyoxbloomAudioProcessor mono;
    setPlain(stereo, ids::hissVolume, -10.0f);
    setPlain(mono, ids::hissVolume, -10.0f);
    setPlain(mono, ids::mono, 1.0f);
    prepare(stereo, rate, blockSize);
    prepare(mono, rate, blockSize);

    const auto reference = run(stereo, rightOnly, 8 * blockSize, blockSize);
    const auto out = run(mono, rightOnly, 8 * blockSize, blockSize);

    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(out[1], reference[1]) << "the second channel itself is not changed";
    // Two nearly silent channels would be equal too; the input's peak of 0.5 has to survive.
    // Averaging the channels instead of copying would already fail the comparison with the
    // reference.
    EXPECT_GT(peak(out[0]), 0.2f);
}

TEST(Chain, MonoWithOneChannelDoesNothing)
{
    TessalyoxbloomAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::mono());
    layout.outputBuses.add(juce::AudioChannelSet::mono());
    ASSERT_TRUE(processor.setBusesLayout(layout));
    setPlain(processor, ids::mono, 1.0f);
    prepare(processor, rate, blockSize);

    const auto out = run(processor, sine(440.0, rate, 0.5f), 4 * blockSize, blockSize, 1);
    // There is no second channel to copy from here, so the signal must come through with the
    // switch on.
    EXPECT_GT(peak(out[0]), 0.1f);
}

TEST(Chain, ClipperLimitsMagnitudesFromPoint97Up)
{
    struct Case
    {
        float in;
        float out;
    };
    // Equality is exact: values under the limit come back unchanged, as -0.96999 does, and beyond
    // it the sign is kept, so -2 gives -0.97.
    const Case cases[] = { { 0.97f, 0.97f }, { 1.5f, 0.97f },          { -2.0f, -0.97f },
                           { 0.95f, 0.95f }, { -0.96999f, -0.96999f }, { 0.0f, 0.0f },
                           { 1e30f, 0.97f }, { -0.97f, -0.97f } };
    for (const auto& c : cases)
        EXPECT_EQ(safeClip(c.in), c.out) << c.in;
}

TEST(Chain, ClipperComesBeforeTheOutputGain)
{
    struct Case
    {
        const char* name;
        float clip;
        float outputDb;
        float lowestPeak;
        float highestPeak;
    };
    // The second case settles the order. Clipping first gives 0.97 * 1.9953, about 1.935, at the
    // output; clipping after the gain would hold the peak at 0.97, far under the 1.9 required.
    // With the clipper off, the input of 2.0 must pass 1.5.
    const Case cases[] = {
        { "clip on, 0 dB out", 1.0f, 0.0f, 0.96f, 0.97f },
        { "clip on, +6 dB out", 1.0f, 6.0f, 1.9f, 0.97f * 1.9953f + 1e-4f },
        { "clip off, 0 dB out", 0.0f, 0.0f, 1.5f, 100.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TessalyoxbloomAudioProcessor processor;
        setPlain(processor, ids::age, 0.0f);
        setPlain(processor, ids::clip, c.clip);
        setPlain(processor, ids::output, c.outputDb);
        prepare(processor, rate, blockSize);

        // Skip the fade-in after preparation, then measure.
        run(processor, silence(), 4 * blockSize, blockSize);
        const auto out = run(processor, sine(100.0, rate, 2.0f), 8 * blockSize, blockSize);
        EXPECT_GE(peak(out[0]), c.lowestPeak);
        EXPECT_LE(peak(out[0]), c.highestPeak);
    }
}

namespace
{
// Two processors with identical noise and input, one of which gets `change` after `changeAt`
// samples; with Track off their outputs differ only by the output gain, so the ratio of the
// two outputs is that gain's ramp, sample for sample. `beforePreparation` runs on both before
// preparing, so their first targets hold without a fade-in.
std::vector<double>
outputGainRatio(double sampleRate, bool fadeIn,
                const std::function<void(TessalyoxbloomAudioProcessor&)>& change, int changeAt,
                int total)
{
    TessalyoxbloomAudioProcessor processors[2];
    std::vector<float> outputs[2];
    for (int p = 0; p < 2; ++p)
    {
        auto& processor = processors[p];
        const bool ramped = p == 0;
        // Processor 1 is the reference and has a parameter set before preparation in either mode,
        // so it starts at full gain. With fadeIn, processor 0 is prepared untouched and fades in,
        // and the division leaves just that fade. Without it both start alike and the ratio is 1
        // until the change.
        if (!(ramped && fadeIn))
            setPlain(processor, ids::hissVolume, 30.0f);
        prepare(processor, sampleRate, 64);
        setPlain(processor, ids::hissVolume, 30.0f);
        setPlain(processor, ids::track, 0.0f);
        setPlain(processor, ids::clip, 0.0f);

        // With changeAt 0 this first run has no samples and the change comes before any audio.
        outputs[p] = run(processor, silence(), changeAt, 64)[0];
        if (ramped)
            change(processor);
        const auto rest = run(processor, silence(), total - changeAt, 64)[0];
        outputs[p].insert(outputs[p].end(), rest.begin(), rest.end());
    }

    std::vector<double> ratio;
    // Where the reference is almost zero the quotient would be mostly rounding error, so it
    // becomes NaN and expectRamp skips it.
    for (size_t i = 0; i < outputs[0].size(); ++i)
        ratio.push_back(std::abs(outputs[1][i]) > 1e-7f
                            ? static_cast<double>(outputs[0][i]) / outputs[1][i]
                            : std::nan(""));
    return ratio;
}

// The ramp has already taken one step at its first sample and reaches `end` at its last. From 0 to
// 1 over 960 samples, sample 0 is 1/960, sample 479 is 0.5 and sample 959 is 1. The 50 samples
// after it must stay at `end`, so `ratio` needs at least from + length + 50 entries.
void expectRamp(const std::vector<double>& ratio, int from, int length, double start, double end)
{
    int checked = 0;
    for (int i = 0; i < length + 50; ++i)
    {
        const auto r = ratio[static_cast<size_t>(from + i)];
        if (std::isnan(r))
            continue;
        const double expected = i < length ? start + (end - start) * (i + 1.0) / length : end;
        ASSERT_NEAR(r, expected, 1e-4) << "sample " << i << " of the ramp";
        ++checked;
    }
    // Skipped samples prove nothing; this keeps a ratio made mostly of NaN from passing.
    EXPECT_GT(checked, length / 2);
}
} // namespace

TEST(Chain, OutputGainFadesInLinearlyOverTwentyMillisecondsAfterTheFirstPreparation)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE(sampleRate);
        // Twenty milliseconds are 882, 960 and 1920 samples at the three rates.
        const int rampLength = static_cast<int>(0.02 * sampleRate);
        const auto ratio = outputGainRatio(
            sampleRate, true, [](auto&) {}, 0, 2 * rampLength);
        expectRamp(ratio, 0, rampLength, 0.0, 1.0);
    }
}

TEST(Chain, AGainChangeRampsLinearlyFromTheOldValue)
{
    for (double sampleRate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE(sampleRate);
        const int rampLength = static_cast<int>(0.02 * sampleRate);
        // 1024 is sixteen whole blocks of 64, so the change falls on a block boundary and the ramp
        // starts at that very sample. The target for -6 dB is about 0.501.
        const int changeAt = 1024;
        const auto ratio = outputGainRatio(
            sampleRate, false, [](auto& p) { setPlain(p, ids::output, -6.0f); }, changeAt,
            changeAt + 2 * rampLength);
        expectRamp(ratio, changeAt, rampLength, 1.0, std::pow(10.0f, -6.0f * 0.05f));
    }
}

TEST(Chain, InputGainFadesInAfterTheFirstPreparationToo)
{
    // Track on and Age 0 keep the chain linear: a constant input minus silence isolates the
    // constant, scaled by both fading gains (the band-pass shifts it by about a percent).
    const int rampLength = 960;
    std::vector<float> runs[2];
    for (int r = 0; r < 2; ++r)
    {
        TessalyoxbloomAudioProcessor processor;
        prepare(processor, 48000.0, 64);
        // The settings come after preparation on purpose: set before it, the gains would hold at
        // once and there would be no fade to measure.
        setQuietLinear(processor);
        runs[r] = run(processor, r == 0 ? constant(0.5f) : silence(), 2 * rampLength, 64)[0];
    }
    for (int i : { rampLength / 4, rampLength / 2, 3 * rampLength / 4 })
    {
        // Input and output gain fade together, so the constant is scaled by g twice. At i = 480, g
        // is about 0.501 and the difference about 0.1255; with only one gain fading it would be
        // about 0.25.
        const double g = (i + 1.0) / rampLength;
        EXPECT_NEAR(runs[0][static_cast<size_t>(i)] - runs[1][static_cast<size_t>(i)], 0.5 * g * g,
                    0.02 * 0.5 * g * g + 1e-3)
            << i;
    }
    EXPECT_NEAR(runs[0][1919] - runs[1][1919], 0.5, 0.01);
}

TEST(Chain, AGainSetBeforeTheFirstPreparationHoldsWithoutAFadeIn)
{
    TessalyoxbloomAudioProcessor processor;
    setQuietLinear(processor);
    setPlain(processor, ids::output, -6.0f);
    prepare(processor, rate, 64);
    const auto out = run(processor, constant(0.5f), 64, 64)[0];

    // A fade-in would start near 0; the band-pass's first response costs a few percent.
    EXPECT_GT(out[0], 0.23f);
    // The constant 0.5 at -6 dB is about 0.2506, so the window leaves room for the filter's loss
    // but little above the exact value.
    EXPECT_LT(out[0], 0.26f);
}

TEST(Chain, OutputLevelRisesAtOnceAndFallsLinearlyOverHalfASecond)
{
    TessalyoxbloomAudioProcessor processor;
    EXPECT_EQ(processor.getOutputLevelDecibels(), -100.0f) << "before the first block";

    // A loud input with the clipper on gives blocks whose every sample is +-0.97, so each
    // block's peak is exact whatever the noise bed does; the output gain then scales it.
    setPlain(processor, ids::age, 0.0f);
    prepare(processor, rate, 480);
    // The fall is linear in amplitude, not in decibels, so the reading is converted back before
    // steps are compared.
    auto level = [&] { return std::pow(10.0, processor.getOutputLevelDecibels() / 20.0); };

    run(processor, constant(2.0f), 4800, 480);
    EXPECT_NEAR(level(), 0.97, 1e-5) << "instant rise";

    setPlain(processor, ids::output, -6.0f);
    const double quiet = 0.97 * std::pow(10.0f, -6.0f * 0.05f);
    std::vector<double> levels;
    // Each block is 10 ms, so 60 blocks cover the two of the gain ramp, the 50 of the fall and a
    // few more that must stay level.
    for (int block = 0; block < 60; ++block)
    {
        run(processor, constant(2.0f), 480, 480);
        levels.push_back(level());
    }

    // The output gain settles after two blocks; from the third block on the target stays put
    // and the level falls in equal steps, reaching the quiet peak 0.5 s (50 blocks) later.
    const double step = levels[2] - levels[3];
    EXPECT_NEAR(step, (levels[2] - quiet) / 50.0, 1e-5);
    for (int k = 3; k < 52; ++k)
        EXPECT_NEAR(levels[k] - levels[k + 1], step, 1e-5) << k;
    EXPECT_NEAR(levels[52], quiet, 1e-5);
    EXPECT_NEAR(levels[59], quiet, 1e-5);

    setPlain(processor, ids::output, 0.0f);
    // Two blocks are needed because the gain takes 960 samples to climb back; only the second
    // block ends at full gain and so peaks at 0.97.
    run(processor, constant(2.0f), 960, 480);
    EXPECT_NEAR(level(), 0.97, 1e-5) << "a louder block jumps up at once";
}

TEST(Chain, OnlyTheFirstChannelDrivesTheLevel)
{
    TessalyoxbloomAudioProcessor processor;
    setQuietLinear(processor);
    prepare(processor, rate, 480);
    run(processor, constant(0.5f), 4800, 480);
    const auto before = processor.getOutputLevelDecibels();

    // The second channel is now louder than anything before. If it counted, the level would rise;
    // with the first channel silent it has to fall, though 50 ms is too short for the full fall.
    const Signal rightOnly = [](int channel, int) { return channel == 1 ? 1.0f : 0.0f; };
    run(processor, rightOnly, 2400, 480);
    EXPECT_LT(processor.getOutputLevelDecibels(), before);
}

TEST(Chain, HostBlocksOfAnyShapeAreProcessedCompletelyAndStayFinite)
{
    struct Case
    {
        const char* name;
        int prepared;
        int delivered;
    };
    // The long blocks are no multiples of the prepared size: 1000 is 3 * 256 + 232 and 4099 is 64
    // * 64 + 3, so a short remainder has to be processed too. With empty blocks the sample loops
    // do nothing, and the call only has to return.
    const Case cases[] = {
        { "empty blocks", 256, 0 },
        { "single samples", 256, 1 },
        { "prime length", 256, 251 },
        { "longer than prepared", 256, 1000 },
        { "much longer than prepared", 64, 4099 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TessalyoxbloomAudioProcessor processor;
        // Setting this before preparation makes the gains hold from the first sample. The
        // single-sample case needs that, as its four rounds give four samples in all, far fewer
        // than a 960-sample fade.
        setQuietLinear(processor);
        prepare(processor, rate, c.prepared);

        juce::AudioBuffer<float> buffer(2, c.delivered);
        for (int round = 0; round < 4; ++round)
        {
            // Processing happens in place, so the buffer holds the last output and must be filled
            // again each round.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.delivered; ++i)
                    buffer.setSample(ch, i, 0.5f);
            processBlock(processor, buffer);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.delivered; ++i)
                    ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i)));
        }

        // After the fade-in every sample, also past the prepared length, carries the input.
        for (int i = 0; i < c.delivered; ++i)
            ASSERT_NEAR(buffer.getSample(0, i), 0.5f, 0.1f) << i;
    }
}

TEST(Chain, ExtraChannelsBeyondThePreparedCountAreSilenced)
{
    TessalyoxbloomAudioProcessor processor;
    prepare(processor, rate, blockSize);
    // Channels 2 and 3 start at 0.25, so reading 0 from them means they were cleared, not merely
    // skipped.
    juce::AudioBuffer<float> buffer(4, blockSize);
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample(ch, i, 0.25f);
    processBlock(processor, buffer);
    EXPECT_EQ(buffer.getMagnitude(2, 0, blockSize), 0.0f);
    EXPECT_EQ(buffer.getMagnitude(3, 0, blockSize), 0.0f);
}

TEST(Chain, NonFiniteInputDoesNotOutliveItsBlock)
{
    struct Case
    {
        const char* name;
        float bad;
        int position;
    };
    // With blocks of 256, positions 0 and 255 are the block's two edges, where a bad value is
    // first in or last to reach the state kept for the next block.
    const Case cases[] = {
        { "NaN mid-block", std::numeric_limits<float>::quiet_NaN(), 100 },
        { "+Inf at the last sample", std::numeric_limits<float>::infinity(), 255 },
        { "-Inf at the first sample", -std::numeric_limits<float>::infinity(), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TessalyoxbloomAudioProcessor processor;
        setPlain(processor, ids::age, 20.0f);
        prepare(processor, rate, 256);
        // Running a clean tone first gives the processor real signal history before the bad sample
        // arrives.
        run(processor, sine(300.0, rate, 0.5f), 1024, 256);

        const Signal poisoned = [&](int, int i) { return i == c.position ? c.bad : 0.5f; };
        // The output of this block is not checked; the promise tested is only that later blocks
        // are finite. A NaN left in a recursive filter's state would otherwise feed back into
        // every sample after it.
        run(processor, poisoned, 256, 256);

        const auto after = run(processor, sine(300.0, rate, 0.5f), 2048, 256);
        for (const auto& channel : after)
            for (auto sample : channel)
                ASSERT_TRUE(std::isfinite(sample));
        // Muting the output for good would also give finite samples, so the tone must be audible
        // again.
        EXPECT_GT(peak(after[0]), 0.05f) << "the signal is back, not silenced";
    }
}
