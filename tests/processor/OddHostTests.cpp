// Hosts that do unusual but legal things: re-preparing mid-stream, extreme rates, the mono
// layout with every switch, and many instances coming and going.
#include "support/EngineFixture.h"

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
// Every rate hosts offer.
constexpr double hostRates[] = { 8000.0,   11025.0,  12000.0,  16000.0,  22050.0, 24000.0,
                                 32000.0,  44100.0,  48000.0,  88200.0,  96000.0, 176400.0,
                                 192000.0, 352800.0, 384000.0, 705600.0, 768000.0 };

// Stops at the first bad sample instead of reporting thousands. A fatal assertion only leaves the
// function it is in, so the calling test carries on with its later checks.
void expectFinite(const std::vector<std::vector<float>>& out)
{
    for (const auto& channel : out)
        for (auto sample : channel)
            ASSERT_TRUE(std::isfinite(sample));
}
} // namespace

// Every rate a host may offer, each with the settings that push the engine hardest, in both
// qualities. Below 16 kHz the hiss filter's 7 kHz would reach half the rate, where the model's
// filters run away.
TEST(OddHosts, EveryRateFrom8000To768000GivesFiniteOutputAtEveryExtremeSettingInBothQualities)
{
    // Settings applied on top of the defaults, in plain units rather than normalised ones. An
    // empty list leaves the defaults as they are.
    struct Extreme
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
    };
    const Extreme extremes[] = {
        { "defaults", {} },
        { "everything up",
          { { ids::input, 20.0f },
            { ids::output, 20.0f },
            { ids::hissVolume, 30.0f },
            { ids::dustVolume, 30.0f },
            { ids::movement, 10.0f } } },
        { "linear and loud",
          { { ids::age, 0.0f },
            { ids::input, 20.0f },
            { ids::clip, 0.0f },
            { ids::hissVolume, 30.0f },
            { ids::dustVolume, 30.0f } } },
        { "noise bed alone",
          { { ids::track, 0.0f },
            { ids::mono, 1.0f },
            { ids::hissVolume, 30.0f },
            { ids::dustVolume, 30.0f },
            { ids::movement, 10.0f } } },
        { "everything down",
          { { ids::input, -20.0f },
            { ids::output, -20.0f },
            { ids::age, 15.0f },
            { ids::hissVolume, -30.0f },
            { ids::dustVolume, -30.0f } } },
    };

    // Two qualities, 17 rates and five groups of settings make 170 combinations, hence the trace
    // that names all three.
    for (float quality : { 0.0f, 1.0f })
        for (double hostRate : hostRates)
            for (const auto& extreme : extremes)
            {
                SCOPED_TRACE(juce::String(hostRate) + " Hz, " + extreme.name
                             + (quality != 0.0f ? ", High" : ", Standard"));
                // A new processor for each combination: filter state that had run away to infinity
                // in one would otherwise spoil those after it.
                TessalyoxbloomAudioProcessor processor;
                // The quality and the other settings go in before prepare, so that the preparation
                // already sees them.
                setPlain(processor, ids::quality, quality);
                for (const auto& [id, value] : extreme.settings)
                    setPlain(processor, id, value);
                prepare(processor, hostRate, 512);
                // A tenth of a second at any rate, so 800 samples at 8000 Hz and 76800 at 768000
                // Hz. The 997 Hz tone stays below half of even the lowest rate.
                const auto out = run(processor, sine(997.0, hostRate, 0.9f),
                                     static_cast<int>(hostRate / 10), 512);
                expectFinite(out);
                // Silence is finite too, so the check above would pass a muted engine. This floor
                // demands an actual signal, even with everything turned down.
                EXPECT_GT(rms(out[1]), 1e-6);
            }
}

TEST(OddHosts, PreparingAgainMidStreamWithANewRateOrSizeKeepsWorking)
{
    // The rate and block size announced to the processor, and the block size then really
    // delivered.
    struct Step
    {
        double rate;
        int prepared;
        int delivered;
    };
    // The delivered blocks match the prepared size, fall short of it (97 of 128, 1 of 64) or
    // exceed it (1500 of 512), while the rate jumps both up and down between steps.
    const Step steps[] = {
        { 48000.0, 512, 512 }, { 96000.0, 128, 97 },   { 44100.0, 2048, 2048 },
        { 22050.0, 64, 1 },    { 48000.0, 512, 1500 }, { 384000.0, 4096, 4096 }
    };

    // Kept outside the loop on purpose: each step has to prepare over whatever the one before left
    // behind.
    TessalyoxbloomAudioProcessor processor;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.rate);
        prepare(processor, step.rate, step.prepared);
        // The noise buffer follows the prepared size and not the delivered one, so it is 512 in
        // the step that goes on to deliver 1500.
        EXPECT_EQ(processor.getChain().getNoiseBuffer().getNumSamples(), step.prepared);
        const auto out =
            run(processor, sine(440.0, step.rate, 0.5f), 4 * step.delivered, step.delivered);
        expectFinite(out);
    }
}

TEST(OddHosts, TheMonoLayoutWorksWithEverySwitchCombination)
{
    // Each bit of the mask is one switch: bit 0 Track, bit 1 Mono, bit 2 Clip. Mask 5, for
    // example, has Track and Clip on and Mono off.
    for (int mask = 0; mask < 8; ++mask)
    {
        SCOPED_TRACE(mask);
        TessalyoxbloomAudioProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(juce::AudioChannelSet::mono());
        layout.outputBuses.add(juce::AudioChannelSet::mono());
        // Has to come before prepare, which sizes the noise buffer for the layout. It is fatal
        // because a refused layout would leave the rest of the test running in stereo.
        ASSERT_TRUE(processor.setBusesLayout(layout));

        setPlain(processor, ids::track, (mask & 1) ? 1.0f : 0.0f);
        setPlain(processor, ids::mono, (mask & 2) ? 1.0f : 0.0f);
        setPlain(processor, ids::clip, (mask & 4) ? 1.0f : 0.0f);
        prepare(processor, 48000.0, 256);
        EXPECT_EQ(processor.getChain().getNoiseBuffer().getNumChannels(), 1);

        const auto out = run(processor, sine(440.0, 48000.0, 0.8f), 2048, 256, 1);
        expectFinite(out);
        // Even masks have Track off, so there the noise bed alone must lift the output above this
        // floor.
        EXPECT_GT(rms(out[0]), 1e-5);
    }
}

TEST(OddHosts, TwoHundredInstancesComeAndGo)
{
    // Under LeakSanitizer this also proves nothing is left behind.
    for (int i = 0; i < 200; ++i)
    {
        // Lives for one pass of the loop, so each instance is destroyed before the next is built.
        TessalyoxbloomAudioProcessor processor;
        // The rate and block size grow with i, up to 44299 Hz and 263 samples, so no two instances
        // are prepared alike.
        prepare(processor, 44100.0 + i, 64 + i);
        juce::AudioBuffer<float> buffer(2, 64 + i);
        buffer.clear();
        processBlock(processor, buffer);
        saveState(processor);
    }
    // There is no value to compare: getting here without a crash is the result.
    SUCCEED();
}
