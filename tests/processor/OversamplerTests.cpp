// The oversampler High quality runs its drive in: what goes up and comes down is the audio band
// delayed by a whole number of host samples, images and aliases far down, blocks of any length
// joined seamlessly, and a signal started again over its memory carrying on bit for bit.
#include "processor/Oversampler.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace oxbloom;

namespace
{
constexpr int maxBlock = 32;

std::vector<float> tone(double cyclesPerSample, size_t length, double amplitude = 0.5)
{
    std::vector<float> x(length);
    for (size_t i = 0; i < length; ++i)
        x[i] = static_cast<float>(amplitude
                                  * std::sin(juce::MathConstants<double>::twoPi * cyclesPerSample
                                             * static_cast<double>(i)));
    return x;
}

// Up then down, in blocks of `block` host samples; every buffer holds room past its end.
std::vector<float> roundTrip(Oversampler& oversampler, const std::vector<float>& in, int block)
{
    const int factor = oversampler.getFactor();
    std::vector<float> top(static_cast<size_t>(maxBlock * factor) + 8), out(in.size());
    for (size_t start = 0; start < in.size(); start += static_cast<size_t>(block))
    {
        const int n =
            static_cast<int>(std::min<size_t>(static_cast<size_t>(block), in.size() - start));
        oversampler.up(0, in.data() + start, n, top.data());
        oversampler.down(0, top.data(), n, out.data() + start);
    }
    return out;
}

std::vector<float> upsampled(Oversampler& oversampler, int signal, const std::vector<float>& in,
                             int block)
{
    const int factor = oversampler.getFactor();
    std::vector<float> top(static_cast<size_t>(maxBlock * factor) + 8), out;
    for (size_t start = 0; start < in.size(); start += static_cast<size_t>(block))
    {
        const int n =
            static_cast<int>(std::min<size_t>(static_cast<size_t>(block), in.size() - start));
        oversampler.up(signal, in.data() + start, n, top.data());
        out.insert(out.end(), top.begin(), top.begin() + n * factor);
    }
    return out;
}
} // namespace

TEST(Oversampler, TakesEveryHostRateToAboutOnePointFourMegahertz)
{
    struct Case
    {
        double rate;
        int factor;
    };
    const Case cases[] = { { 8000.0, 32 },  { 44100.0, 32 }, { 48000.0, 32 }, { 96000.0, 16 },
                           { 192000.0, 8 }, { 384000.0, 4 }, { 768000.0, 2 } };
    for (const auto& c : cases)
        EXPECT_EQ(1 << Oversampler::stagesForRate(c.rate), c.factor) << c.rate;
}

// An impulse comes back with its peak exactly the latency later, for every number of stages;
// a tone in the audio band comes back as it went, delayed by that much.
TEST(Oversampler, TheRoundTripIsTheAudioBandDelayedByAWholeNumberOfSamples)
{
    for (int stages = 1; stages <= Oversampler::maxStages; ++stages)
    {
        SCOPED_TRACE(stages);
        Oversampler oversampler;
        oversampler.prepare(stages, maxBlock, 1, 1);
        const auto latency = static_cast<size_t>(oversampler.getLatencySamples());

        std::vector<float> impulse(512, 0.0f);
        impulse[10] = 1.0f;
        const auto response = roundTrip(oversampler, impulse, maxBlock);
        const auto peak =
            std::max_element(response.begin(), response.end(),
                             [](float a, float b) { return std::abs(a) < std::abs(b); });
        EXPECT_EQ(static_cast<size_t>(peak - response.begin()), 10 + latency);

        for (double cycles : { 0.001, 0.05, 0.2, 0.4 })
        {
            oversampler.reset();
            const auto in = tone(cycles, 4096);
            const auto out = roundTrip(oversampler, in, maxBlock);
            float largest = 0.0f;
            for (size_t i = 1024; i < in.size(); ++i)
                largest = std::max(largest, std::abs(out[i] - in[i - latency]));
            // The stages' passband ripple, a hundredth of a decibel at most.
            EXPECT_LT(largest, 0.5f * 1e-3f) << cycles << " cycles per sample";
        }
    }
}

// What would fold into the audio band comes down far below what went up: the first stage (the
// audio band's own mirror image) most of all, the top stage, where only the highest harmonics
// of a saturated tone are left, least.
TEST(Oversampler, WhatWouldFoldIntoTheAudioBandComesDownFarBelow)
{
    Oversampler oversampler;
    oversampler.prepare(5, maxBlock, 0, 1);
    const int factor = oversampler.getFactor();

    struct Case
    {
        double hostCycles; // per host sample, at the top rate
        double limitDb;
    };
    const Case cases[] = {
        { 0.55, -86.0 },  { 0.75, -120.0 }, { 0.95, -120.0 }, { 1.05, -120.0 },
        { 1.95, -110.0 }, { 3.95, -95.0 },  { 7.95, -85.0 },  { 16.05, -60.0 },
    };
    for (const auto& c : cases)
    {
        oversampler.reset();
        const auto top = tone(c.hostCycles / factor, static_cast<size_t>(2048 * factor), 1.0);
        std::vector<float> out(2048);
        for (int start = 0; start < 2048; start += maxBlock)
            oversampler.down(0, top.data() + static_cast<size_t>(start * factor), maxBlock,
                             out.data() + start);
        float largest = 0.0f;
        for (size_t i = 512; i < out.size(); ++i)
            largest = std::max(largest, std::abs(out[i]));
        EXPECT_LT(20.0 * std::log10(largest), c.limitDb)
            << c.hostCycles << " cycles per host sample";
    }
}

TEST(Oversampler, BlocksOfAnyLengthJoinSeamlessly)
{
    const auto in = tone(0.013, 3000);
    std::vector<float> outputs[3];
    int i = 0;
    for (int block : { maxBlock, 1, 7 })
    {
        Oversampler oversampler;
        oversampler.prepare(5, maxBlock, 1, 1);
        outputs[i++] = roundTrip(oversampler, in, block);
    }
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(outputs[2], outputs[0]);
}

// A signal cleared and run over the host samples its filters remember gives exactly what it
// would have given had it never stopped.
TEST(Oversampler, ASignalStartedAgainOverItsMemoryCarriesOnBitForBit)
{
    Oversampler oversampler;
    oversampler.prepare(5, maxBlock, 2, 0);
    const auto in = tone(0.021, 1024);
    const auto continuous = upsampled(oversampler, 0, in, maxBlock);

    const auto memory = static_cast<size_t>(oversampler.getUpMemory());
    const size_t restartAt = 512;
    oversampler.resetUp(1);
    const std::vector<float> remembered(in.begin() + static_cast<long>(restartAt - memory),
                                        in.begin() + static_cast<long>(restartAt));
    upsampled(oversampler, 1, remembered, maxBlock);
    const std::vector<float> rest(in.begin() + static_cast<long>(restartAt), in.end());
    const auto restarted = upsampled(oversampler, 1, rest, maxBlock);

    const std::vector<float> expected(
        continuous.begin()
            + static_cast<long>(restartAt * static_cast<size_t>(oversampler.getFactor())),
        continuous.end());
    EXPECT_EQ(restarted, expected);
}

// No upsampled sample exceeds the largest input by more than the peak gain it reports.
TEST(Oversampler, UpsampledSamplesStayWithinThePeakGainOfTheInput)
{
    Oversampler oversampler;
    oversampler.prepare(5, maxBlock, 1, 0);
    EXPECT_GT(oversampler.getUpPeakGain(), 1.0f);
    EXPECT_LT(oversampler.getUpPeakGain(), 4.0f);

    // The worst case for each output: inputs of +-1 matching the signs of its taps, here
    // approached by a square wave near the band edge and by random signs.
    juce::Random random(3);
    std::vector<float> in(4096);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = i < 2048 ? ((i / 2) % 2 == 0 ? 1.0f : -1.0f) : (random.nextBool() ? 1.0f : -1.0f);
    for (auto sample : upsampled(oversampler, 0, in, maxBlock))
        ASSERT_LE(std::abs(sample), oversampler.getUpPeakGain());
}
