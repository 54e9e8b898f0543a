// High quality never steps the waveform, nor does Mix in either quality: every control jumped
// between its extremes at a block boundary, and the switch of quality itself, under a 1 kHz sine
// at -6 dBFS (the channels a quarter turn apart, so that Mono changes something). After a jump,
// the largest difference between neighbouring samples stays within 1.5 times the larger of the
// two settings' own.
#include "support/EngineFixture.h"

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
constexpr double clickRate = 48000.0;
constexpr int clickBlock = 500;         // not a whole number of the sine's cycles
constexpr int jumpAt = 19 * clickBlock; // a block boundary, 0.2 s in, once all has settled
constexpr int window = 4800;            // the 100 ms after the jump
constexpr int clickLength = jumpAt + window;

Signal quarterTurnApart()
{
    return [](int channel, int i)
    {
        return 0.5f
               * static_cast<float>(
                   std::sin(juce::MathConstants<double>::twoPi * 1000.0 * i / clickRate
                            + (channel == 0 ? 0.0 : 0.5 * 3.14159265)));
    };
}

struct Setting
{
    const char* id; // nullptr: the host's bypass
    float value;
};

// Renders with `before` until the jump and `after` from it (both may be the same), in High but
// for `standardBefore`; returns every channel.
std::vector<std::vector<float>> render(const std::vector<Setting>& base, Setting before,
                                       Setting after, bool highBefore = true, bool highAfter = true)
{
    TessalyoxbloomAudioProcessor processor;
    for (const auto& setting : base)
        setPlain(processor, setting.id, setting.value);
    const auto apply = [&](Setting setting, bool high)
    {
        if (setting.id != nullptr)
            setPlain(processor, setting.id, setting.value);
        setPlain(processor, ids::quality, high ? 1.0f : 0.0f);
    };
    apply(before, highBefore);
    prepare(processor, clickRate, clickBlock);

    std::vector<std::vector<float>> out(2);
    juce::AudioBuffer<float> buffer(2, clickBlock);
    juce::MidiBuffer midi;
    const auto signal = quarterTurnApart();
    for (int start = 0; start < clickLength; start += clickBlock)
    {
        const bool jumped = start >= jumpAt;
        if (start == jumpAt)
            apply(after, highAfter);
        const auto& setting = jumped ? after : before;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < clickBlock; ++i)
                buffer.setSample(c, i, signal(c, start + i));
        if (setting.id == nullptr && setting.value != 0.0f)
            processor.processBlockBypassed(buffer, midi);
        else
            processor.processBlock(buffer, midi);

        for (int c = 0; c < 2; ++c)
            out[static_cast<size_t>(c)].insert(out[static_cast<size_t>(c)].end(),
                                               buffer.getReadPointer(c),
                                               buffer.getReadPointer(c) + clickBlock);
    }
    return out;
}

// The largest difference between neighbouring samples in the 100 ms after the jump, on any
// channel.
float largestStep(const std::vector<std::vector<float>>& out)
{
    float largest = 0.0f;
    for (const auto& channel : out)
        for (size_t i = jumpAt; i < jumpAt + window; ++i)
            largest = std::max(largest, std::abs(channel[i] - channel[i - 1]));
    return largest;
}

bool allFinite(const std::vector<std::vector<float>>& out)
{
    for (const auto& channel : out)
        for (auto sample : channel)
            if (!std::isfinite(sample))
                return false;
    return true;
}
} // namespace

TEST(HighQualityClicks, EveryControlJumpedBetweenItsExtremesMovesWithoutAStep)
{
    struct Control
    {
        const char* name;
        std::vector<Setting> base; // what makes the jump matter
        Setting low, high;
    };
    const Control controls[] = {
        { "Age", {}, { ids::age, 0.0f }, { ids::age, 30.0f } },
        { "Hiss Volume", {}, { ids::hissVolume, -30.0f }, { ids::hissVolume, 30.0f } },
        { "Dust Volume", {}, { ids::dustVolume, -30.0f }, { ids::dustVolume, 30.0f } },
        { "Movement",
          { { ids::hissVolume, 30.0f } },
          { ids::movement, 0.0f },
          { ids::movement, 10.0f } },
        { "Track", { { ids::age, 0.0f } }, { ids::track, 0.0f }, { ids::track, 1.0f } },
        { "Mono", { { ids::age, 0.0f } }, { ids::mono, 0.0f }, { ids::mono, 1.0f } },
        { "Clip",
          { { ids::age, 0.0f }, { ids::input, 12.0f } },
          { ids::clip, 0.0f },
          { ids::clip, 1.0f } },
        { "Bypass", {}, { nullptr, 0.0f }, { nullptr, 1.0f } },
    };

    for (const auto& control : controls)
    {
        SCOPED_TRACE(control.name);
        const float steadyLow = largestStep(render(control.base, control.low, control.low));
        const float steadyHigh = largestStep(render(control.base, control.high, control.high));
        const float limit = 1.5f * std::max(steadyLow, steadyHigh);

        for (const auto& [from, to] :
             { std::pair(control.low, control.high), std::pair(control.high, control.low) })
        {
            const auto out = render(control.base, from, to);
            EXPECT_TRUE(allFinite(out));
            EXPECT_LE(largestStep(out), limit) << "from " << from.value << " to " << to.value
                                               << "; steady " << steadyLow << " and " << steadyHigh;
        }
    }
}

// The switch of quality moves the output by the latency: it fades out and in, 10 ms each way, and
// then plays at the new quality's level.
TEST(HighQualityClicks, SwitchingQualityFadesOutAndInWithoutAStep)
{
    const Setting none{ ids::movement, 0.0f };
    const float steadyStandard = largestStep(render({}, none, none, false, false));
    const float steadyHigh = largestStep(render({}, none, none, true, true));

    for (const auto& [fromHigh, toHigh] : { std::pair(false, true), std::pair(true, false) })
    {
        SCOPED_TRACE(toHigh ? "to High" : "to Standard");
        const auto out = render({}, none, none, fromHigh, toHigh);
        const auto settled = render({}, none, none, toHigh, toHigh);
        EXPECT_TRUE(allFinite(out));
        EXPECT_LE(largestStep(out), 1.5f * std::max(steadyStandard, steadyHigh));

        // From 20 ms after the jump (both fades and the latency behind it), the new quality's
        // sound at its level.
        const auto back = static_cast<size_t>(jumpAt + 960 + 100);
        EXPECT_NEAR(rms(out[1], back, jumpAt + window), rms(settled[1], back, jumpAt + window),
                    0.05 * rms(settled[1], back, jumpAt + window));
    }
}

// Mix is ramped in both qualities, Standard too: a jump from the chain alone to the input alone
// and back moves without a step. With Track off the chain is only the quiet noise bed, so a jump
// would step from it to the sine.
TEST(HighQualityClicks, MixMovesWithoutAStepInBothQualities)
{
    const Setting full{ ids::mix, 100.0f }, none{ ids::mix, 0.0f };
    for (const auto& base :
         { std::vector<Setting>{}, std::vector<Setting>{ { ids::track, 0.0f } } })
        for (bool high : { false, true })
        {
            SCOPED_TRACE(juce::String(high ? "High" : "Standard")
                         + (base.empty() ? "" : ", Track off"));
            const float steadyFull = largestStep(render(base, full, full, high, high));
            const float steadyNone = largestStep(render(base, none, none, high, high));
            for (const auto& [from, to] : { std::pair(full, none), std::pair(none, full) })
            {
                const auto out = render(base, from, to, high, high);
                EXPECT_TRUE(allFinite(out));
                EXPECT_LE(largestStep(out), 1.5f * std::max(steadyFull, steadyNone))
                    << "from " << from.value << " to " << to.value;
            }
        }
}
