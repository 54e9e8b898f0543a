// The hiss-and-dust generator: its gains, the LFO, the crackle ramp's timing, determinism, and
// that it always generates the full prepared length.
#include "support/EngineFixture.h"

using namespace oxbloom;
using namespace oxbloom::test;

TEST(NoiseGenerator, VolumesMapToHissAndDustGains)
{
    struct Case
    {
        float db;
        double hiss;
        double dust;
    };
    // The expected gains are the volume plus 5 dB for hiss and minus 6 dB for dust. At 0 dB that
    // is 10^(5/20) = 1.77828 and 10^(-6/20) = 0.501187; at 30 dB it is 35 dB, or 56.234, and 24
    // dB, or 15.849.
    const Case cases[] = { { -30.0f, 0.05623, 0.015849 },
                           { 0.0f, 1.77828, 0.501187 },
                           { 30.0f, 56.234, 15.849 } };
    for (const auto& c : cases)
    {
        // The tolerance scales with the expected gain, because the gains span a factor of a
        // thousand and one fixed margin would be too loose at the bottom or too tight at the top.
        EXPECT_NEAR(NoiseGenerator::hissGainFor(c.db), c.hiss, c.hiss * 1e-4) << c.db;
        EXPECT_NEAR(NoiseGenerator::dustGainFor(c.db), c.dust, c.dust * 1e-4) << c.db;
    }
}

namespace
{
// A float holds this value exactly, so comparing with == reliably finds the samples that the
// generator skipped.
constexpr float sentinel = 1234.5f;

// Generates `blocks` blocks straight from a generator into a buffer pre-filled with a sentinel
// and returns the positions, counted along the channels in order, that were left unwritten.
std::vector<long> unwrittenPositions(double sampleRate, int framesPerBlock, int numChannels,
                                     int blocks)
{
    NoiseGenerator generator;
    generator.prepare({ sampleRate, static_cast<juce::uint32>(framesPerBlock),
                        static_cast<juce::uint32>(numChannels) });

    std::vector<long> positions;
    juce::AudioBuffer<float> noise(numChannels, framesPerBlock);
    // Runs on across channels and blocks and is not reset, so the distance between two gaps can
    // span either. With 512 frames and two channels, sample 10 of channel 1 in the second block is
    // at 1024 + 512 + 10 = 1546.
    long position = 0;
    for (int b = 0; b < blocks; ++b)
    {
        // Refilled before every block. Otherwise a skipped sample would still hold the last
        // block's noise and go unnoticed.
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::fill(noise.getWritePointer(c), sentinel, framesPerBlock);

        generator.generate(noise, { 0.0f, 0.0f, 0.0f, sampleRate });

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < framesPerBlock; ++i, ++position)
                if (noise.getSample(c, i) == sentinel)
                    positions.push_back(position);
    }
    return positions;
}
} // namespace

TEST(NoiseGenerator, CrackleCyclesLastTheirRateDependentLength)
{
    struct Case
    {
        double rate;
        long firstCycle;
        long cycle;
    };
    // The first cycle lasts 20 ms of steps, less one at 96 kHz where the ramp's last step
    // lands within 0.001 of its target.
    const Case cases[] = { { 48000.0, 960, 3597 },
                           { 44100.0, 882, 3297 },
                           { 96000.0, 1919, 7194 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        // 80 blocks of 512 frames on two channels give 81920 positions, enough for 12 gaps even
        // with the longest cycle of 7194. The generator leaves one position unwritten per cycle,
        // so the gaps mark the cycle ends.
        const auto positions = unwrittenPositions(c.rate, 512, 2, 80);
        // Fatal, since positions[0] is read next and an empty list would be read out of bounds.
        ASSERT_GE(positions.size(), 5u);

        // The first cycle runs from the ramp at 0 with the preparation's 20 ms increment.
        EXPECT_EQ(positions[0] + 1, c.firstCycle);
        // From the second cycle on, the length must stay constant, with no drift as the ramp
        // passes from one channel or block to the next.
        for (size_t i = 1; i < positions.size(); ++i)
            EXPECT_EQ(positions[i] - positions[i - 1], c.cycle) << i;
    }
}

TEST(NoiseGenerator, MovementZeroLeavesTheHissSteadyAndMovementSwaysIt)
{
    // Hiss up, dust down: the short-term level of the noise follows the hiss envelope.
    auto envelopeSpread = [](float movement)
    {
        TessalyoxbloomAudioProcessor processor;
        setPlain(processor, ids::track, 0.0f);
        setPlain(processor, ids::age, 0.0f);
        setPlain(processor, ids::clip, 0.0f);
        setPlain(processor, ids::hissVolume, 30.0f);
        setPlain(processor, ids::dustVolume, -30.0f);
        setPlain(processor, ids::movement, movement);
        prepare(processor, 48000.0, 512);
        // Two seconds with silence at the input, of which only the first channel is measured.
        const auto out = run(processor, silence(), 96000, 512)[0];

        double low = 1e9, high = 0.0;
        // Skips the first 100 ms, then takes 10 ms windows without overlap: (96000 - 4800) / 480 =
        // 190 of them.
        for (size_t start = 4800; start + 480 <= out.size(); start += 480)
        {
            const double r = rms(out, start, start + 480);
            low = std::min(low, r);
            high = std::max(high, r);
        }
        return high / low;
    };

    // Even steady noise varies in level from one short window to the next, so the bound is 2
    // rather than something near 1. The swaying case must clear 5, which keeps the two well apart.
    EXPECT_LT(envelopeSpread(0.0f), 2.0);
    EXPECT_GT(envelopeSpread(10.0f), 5.0);
}

TEST(NoiseGenerator, EachBlockDrawsAnLfoRateBelowMovement)
{
    for (float movement : { 0.0f, 2.5f, 10.0f })
    {
        SCOPED_TRACE(movement);
        TessalyoxbloomAudioProcessor processor;
        setPlain(processor, ids::movement, movement);
        prepare(processor, 48000.0, 64);

        float low = 1e9f, high = -1.0f;
        juce::AudioBuffer<float> buffer(2, 64);
        for (int block = 0; block < 300; ++block)
        {
            // processBlock works in place, so the last block's output has to be cleared to feed
            // silence again.
            buffer.clear();
            processBlock(processor, buffer);
            const float f = processor.getChain().getNoiseGenerator().getLfoFrequency();
            low = std::min(low, f);
            high = std::max(high, f);
            ASSERT_GE(f, 0.0f);
            if (movement > 0.0f)
            {
                // Strictly below the movement, which can only hold when that is above 0. At 0 the
                // rate must be exactly 0, as checked after the loop.
                ASSERT_LT(f, movement);
            }
        }

        if (movement == 0.0f)
            EXPECT_EQ(high, 0.0f);
        else
        {
            // 300 draws should reach both ends of the range: for a movement of 2.5, at least one
            // below 0.25 and one above 2.25. A rate stuck at one value would fail one of the two.
            EXPECT_LT(low, 0.1f * movement);
            EXPECT_GT(high, 0.9f * movement);
        }
    }
}

TEST(NoiseGenerator, FreshProcessorsFedTheSameWayProduceIdenticalOutput)
{
    auto render = []
    {
        TessalyoxbloomAudioProcessor processor;
        setPlain(processor, ids::movement, 6.0f);
        setPlain(processor, ids::dustVolume, 12.0f);
        prepare(processor, 44100.0, 300);
        auto first = run(processor, sine(220.0, 44100.0, 0.3f), 3000, 300);
        // Prepares the same instance again, then delivers blocks of 100 against a prepared 128, so
        // the repeatability also covers a new rate and short blocks.
        prepare(processor, 96000.0, 128);
        auto second = run(processor, sine(220.0, 96000.0, 0.3f), 3000, 100);
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };

    // Each call builds its own processor and the comparison is exact. A seed taken from the clock,
    // or random state shared between instances, would make the two differ.
    EXPECT_EQ(render(), render());
}

TEST(NoiseGenerator, ShortHostBlocksStillAdvanceByThePreparedLength)
{
    TessalyoxbloomAudioProcessor full;
    TessalyoxbloomAudioProcessor shortBlocks;
    prepare(full, 48000.0, 512);
    prepare(shortBlocks, 48000.0, 512);

    juce::AudioBuffer<float> fullBuffer(2, 512);
    juce::AudioBuffer<float> shortBuffer(2, 64);
    // After 20 blocks one processor has been given 10240 samples and the other 1280, yet both
    // noise beds must have moved on by 20 times 512.
    for (int block = 0; block < 20; ++block)
    {
        fullBuffer.clear();
        shortBuffer.clear();
        processBlock(full, fullBuffer);
        processBlock(shortBlocks, shortBuffer);

        // Same noise bed each block, whatever the host's length.
        const auto& a = full.getChain().getNoiseBuffer();
        const auto& b = shortBlocks.getChain().getNoiseBuffer();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ(a.getSample(c, i), b.getSample(c, i)) << block << " " << c << " " << i;
        // Compares the state carried into the next block as well as the samples, so a ramp that
        // drifted apart is caught in the block where it happens.
        EXPECT_EQ(full.getChain().getNoiseGenerator().getCrackleRamp().value,
                  shortBlocks.getChain().getNoiseGenerator().getCrackleRamp().value);
    }
}
