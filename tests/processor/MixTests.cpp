// Mix, in both qualities: at 0 the input exactly as it came (in High, delayed by the latency), in
// between a linear blend of the chain and that input, taken before Input and blended before
// Output, so that Output trims both.
#include "support/EngineFixture.h"

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
constexpr double mixRate = 48000.0;
constexpr int mixBlock = 512;
constexpr int mixLength = 12000;

Signal twoTones()
{
    return [](int channel, int i)
    {
        const double t = i / mixRate;
        return static_cast<float>(
            0.4 * std::sin(juce::MathConstants<double>::twoPi * 220.0 * t)
            + 0.2 * std::sin(juce::MathConstants<double>::twoPi * (3100.0 + 400.0 * channel) * t));
    };
}

std::vector<std::vector<float>> render(bool high, float mix,
                                       const std::vector<std::pair<const char*, float>>& settings)
{
    TessalyoxbloomAudioProcessor processor;
    setPlain(processor, ids::quality, high ? 1.0f : 0.0f);
    setPlain(processor, ids::mix, mix);
    for (const auto& [id, value] : settings)
        setPlain(processor, id, value);
    prepare(processor, mixRate, mixBlock);
    return run(processor, twoTones(), mixLength, mixBlock);
}
} // namespace

// However the chain is set, Input included, Mix 0 gives back the input sample for sample; High
// delays it by exactly its latency.
TEST(Mix, AtZeroTheOutputIsTheInputAsItCame)
{
    const std::vector<std::pair<const char*, float>> loud{ { ids::input, 12.0f },
                                                           { ids::dustVolume, 20.0f },
                                                           { ids::movement, 6.0f } };
    for (bool high : { false, true })
    {
        SCOPED_TRACE(high ? "High" : "Standard");
        const auto out = render(high, 0.0f, loud);
        const auto latency =
            high ? static_cast<size_t>(Engine::latencyFor(Quality::high, mixRate)) : size_t{ 0 };
        const auto in = twoTones();
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = latency; i < out[c].size(); ++i)
                ASSERT_EQ(out[c][i], in(static_cast<int>(c), static_cast<int>(i - latency)))
                    << "channel " << c << ", sample " << i;
    }
}

// Between the ends, each sample is the chain's times the Mix plus the input's times the rest:
// the renders at 100 and 0 blended give the render at 30, to the rounding of the sums. With
// Track off, that is the input under the noise bed.
TEST(Mix, InBetweenTheChainAndTheInputBlendLinearly)
{
    const std::vector<std::pair<const char*, float>> settingsTable[] = {
        { { ids::age, 20.0f }, { ids::hissVolume, 6.0f } },
        { { ids::track, 0.0f }, { ids::dustVolume, 12.0f } },
        { { ids::age, 0.0f }, { ids::input, 14.0f }, { ids::output, -6.0f } }, // the clipper cuts
    };
    for (bool high : { false, true })
        for (const auto& settings : settingsTable)
        {
            SCOPED_TRACE(high ? "High" : "Standard");
            // Output trims the blend: without it, the ends are the chain and the input.
            auto withoutOutput = settings;
            float outputGain = 1.0f;
            for (auto& [id, value] : withoutOutput)
                if (juce::String(id) == ids::output)
                {
                    outputGain = juce::Decibels::decibelsToGain(value);
                    value = 0.0f;
                }
            const auto chain = render(high, 100.0f, withoutOutput);
            const auto input = render(high, 0.0f, withoutOutput);
            const auto blend = render(high, 30.0f, settings);
            float largest = 0.0f;
            for (size_t c = 0; c < 2; ++c)
                for (size_t i = 0; i < blend[c].size(); ++i)
                    largest = std::max(
                        largest,
                        std::abs(blend[c][i]
                                 - outputGain * (0.3f * chain[c][i] + 0.7f * input[c][i])));
            EXPECT_LT(largest, 2e-6f);
        }
}
