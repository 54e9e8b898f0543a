// The engine against the plain sample-by-sample version it replaced (tests/reference): over rates,
// block shapes, channel counts, settings that change between blocks and inputs that saturate or
// are not finite, every output sample, the whole noise buffer and the meter must match bit for bit.
#include "processor/Chain.h"
#include "reference/Chain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using namespace oxbloom;

namespace
{
enum class Input
{
    silence,
    noise,
    loud,      // far past the clipper and deep into the saturator
    notFinite, // a NaN and an infinity in the third block
};

// One row of the table. `prepared` is the block length given to prepare(), and the entries of
// `delivered` stay at or below it. `delivered` and `settings` must each hold at least one entry,
// because the test takes a remainder by the size of the first and calls front() on the second.
struct Case
{
    const char* name;
    double rate;
    int prepared;
    std::vector<int> delivered; // chunk lengths, repeated until `blocks` have run
    int channels;
    Input input;
    std::vector<ChainSettings> settings; // one per block, the last one held
};

constexpr int blocks = 24;

// The argument order differs from the struct's: age comes first here and the two gains come last,
// so that most rows can leave them at 0 dB. The braces below put them back in member order, so a
// new member of ChainSettings has to be placed there too.
ChainSettings settingsWith(float age, float hissDb, float dustDb, float movement, bool track = true,
                           bool mono = false, bool clip = true, float inputDb = 0.0f,
                           float outputDb = 0.0f)
{
    return { inputDb, outputDb, age, hissDb, dustDb, movement, track, mono, clip };
}

// nextFloat() lies in [0, 1), so noise spans -0.5 to 0.5 and loud spans -4 to 4.
float inputSample(Input input, juce::Random& random, int block, int channel, int index)
{
    switch (input)
    {
    case Input::silence:
        return 0.0f;
    case Input::noise:
        return random.nextFloat() - 0.5f;
    case Input::loud:
        return 8.0f * (random.nextFloat() - 0.5f);
    // Only sample 5 of block 2 is replaced, with NaN on channel 0 and infinity on the others, so
    // that block needs at least six samples. The blocks after it show whether both engines carry
    // the damage forward in the same way.
    case Input::notFinite:
        if (block == 2 && index == 5)
            return channel == 0 ? std::numeric_limits<float>::quiet_NaN()
                                : std::numeric_limits<float>::infinity();
        return random.nextFloat() - 0.5f;
    }
    return 0.0f;
}

// Comparing bytes is stricter than == for zeros, since 0.0 and -0.0 differ, and it lets a NaN
// match a NaN with the same bits, which == never would. With n = 0 it reports a match.
bool sameBits(const float* a, const float* b, int n)
{
    return std::memcmp(a, b, sizeof(float) * static_cast<size_t>(n)) == 0;
}

// Runs both engines side by side on identical input. The ASSERT macros return from this function
// at the first mismatch, so later blocks of the same case are not compared.
void expectSameAsReference(const Case& c)
{
    SCOPED_TRACE(c.name);
    juce::ScopedNoDenormals noDenormals;

    const juce::dsp::ProcessSpec spec{ c.rate, static_cast<juce::uint32>(c.prepared),
                                       static_cast<juce::uint32>(c.channels) };
    Chain engine;
    reference::Chain plain;
    engine.setSettings(c.settings.front());
    plain.setSettings(c.settings.front());
    engine.prepare(spec);
    plain.prepare(spec);

    juce::Random random(7);
    juce::AudioBuffer<float> a(c.channels, c.prepared), b(c.channels, c.prepared);

    for (int block = 0; block < blocks; ++block)
    {
        // Halfway through, prepare again as a host does after a stop: state carries on.
        if (block == blocks / 2)
        {
            engine.prepare(spec);
            plain.prepare(spec);
        }

        // With lengths { 480, 100, 1, 0, 479 }, block 7 takes entry 7 % 5 = 2 and is one sample
        // long. Block 3 is empty, which both engines must accept.
        const int n = c.delivered[static_cast<size_t>(block) % c.delivered.size()];
        // With five settings, block 7 takes entry min(7, 4) = 4, so settings change up to block 4
        // and then hold, also across the second prepare.
        const auto& settings =
            c.settings[std::min(static_cast<size_t>(block), c.settings.size() - 1)];
        a.setSize(c.channels, n, false, false, true);
        b.setSize(c.channels, n, false, false, true);
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < n; ++i)
                a.setSample(ch, i, inputSample(c.input, random, block, ch, i));
        // The samples are drawn once and then copied. Filling b from the generator as well would
        // give the engines different input.
        b.makeCopyOf(a, true);

        engine.process(a, settings);
        plain.process(b, settings);

        for (int ch = 0; ch < c.channels; ++ch)
        {
            ASSERT_TRUE(sameBits(a.getReadPointer(ch), b.getReadPointer(ch), n))
                << "output, block " << block << ", channel " << ch;
            // Compared over the prepared length and not just n, so the part of the noise buffer
            // beyond a short block must match too.
            ASSERT_TRUE(sameBits(engine.getNoiseBuffer().getReadPointer(ch),
                                 plain.getNoiseBuffer().getReadPointer(ch), c.prepared))
                << "noise buffer, block " << block << ", channel " << ch;
        }
        // These are compared by value, so a NaN in the meter fails even when both engines report
        // one.
        ASSERT_EQ(engine.getOutputLevelDecibels(), plain.getOutputLevelDecibels())
            << "block " << block;
        ASSERT_EQ(engine.getNoiseGenerator().getLfoFrequency(),
                  plain.getNoiseGenerator().getLfoFrequency());
        ASSERT_EQ(engine.getNoiseGenerator().getCrackleRamp().value,
                  plain.getNoiseGenerator().getCrackleRamp().value);
    }
}

std::vector<Case> cases()
{
    const auto standard = settingsWith(10.0f, 0.0f, 0.0f, 0.0f);
    const auto moving = settingsWith(20.0f, 6.0f, 3.0f, 10.0f);
    const std::vector<ChainSettings> sweep = {
        settingsWith(0.0f, -30.0f, -30.0f, 0.0f, true, false, false),
        settingsWith(30.0f, 10.0f, 10.0f, 2.5f, true, false, true, 12.0f, -6.0f),
        settingsWith(7.5f, -12.0f, 6.0f, 10.0f, false, true, true, -24.0f, 6.0f),
        settingsWith(7.5f, -12.0f, 6.0f, 0.0f, true, true, false, 0.0f, 0.0f),
        settingsWith(15.0f, 0.0f, -6.0f, 0.5f, false, false, true, 3.0f, -3.0f),
    };

    return {
        { "48 kHz, 512 in 512", 48000.0, 512, { 512 }, 2, Input::noise, { standard } },
        { "48 kHz, 512 in 512, Movement", 48000.0, 512, { 512 }, 2, Input::noise, { moving } },
        { "prepared 2048, delivered 64", 48000.0, 2048, { 64 }, 2, Input::noise, { moving } },
        { "settings change every block",
          44100.0,
          480,
          { 480, 100, 1, 0, 479 },
          2,
          Input::noise,
          sweep },
        { "mono", 96000.0, 300, { 300, 17 }, 1, Input::noise, sweep },
        { "three channels", 48000.0, 256, { 256, 31 }, 3, Input::loud, sweep },
        { "loud input", 22050.0, 1024, { 1024, 777 }, 2, Input::loud, sweep },
        { "silence, odd rate", 192000.0, 4096, { 4096 }, 2, Input::silence, { moving } },
        { "short prepared length", 16000.0, 7, { 7, 3, 0 }, 2, Input::noise, sweep },
        { "NaN and infinity in the input", 48000.0, 128, { 128 }, 2, Input::notFinite, { moving } },
    };
}
} // namespace

// A failed ASSERT leaves only the helper, so the remaining cases still run.
TEST(ReferenceEngine, EngineMatchesThePlainVersionBitForBit)
{
    for (const auto& c : cases())
        expectSameAsReference(c);
}
