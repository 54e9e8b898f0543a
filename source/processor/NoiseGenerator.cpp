#include "processor/NoiseGenerator.h"

#include "processor/FilterCutoff.h"

#include <limits>

namespace oxbloom
{
namespace
{
// The LFO's phase advances at the rate it was designed for, whatever the host's rate.
constexpr float lfoReferenceRate = 48000.0f;

// juce::Random::nextFloat(), inline: the same 48-bit congruential step and the same scaling.
float nextFloat(juce::int64& seed)
{
    seed = static_cast<juce::int64>(((static_cast<juce::uint64>(seed) * 0x5deece66dULL) + 11)
                                    & 0xffffffffffffULL);
    const auto bits = static_cast<juce::uint32>(static_cast<int>(seed >> 16));
    const float result = static_cast<float>(bits) / (static_cast<float>(0xffffffffu) + 1.0f);
    return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
}

// juce::dsp::Phase::advance: returns the phase before the step, which wraps at 2 pi.
float advance(float& phase, float increment)
{
    const float last = phase;
    float next = last + increment;
    while (next >= juce::MathConstants<float>::twoPi)
        next -= juce::MathConstants<float>::twoPi;
    phase = next;
    return last;
}

} // namespace

void NoiseGenerator::prepare(const juce::dsp::ProcessSpec& spec)
{
    const auto rate = spec.sampleRate;
    const auto preCutoff = cutoffForRate(noise::dustPreCutoffHz, rate);
    const auto hissCutoff = cutoffForRate(noise::hissCutoffHz, rate);
    const auto envelopeCutoff = cutoffForRate(noise::dustEnvelopeCutoffHz, rate);
    const auto dustCutoff = cutoffForRate(noise::dustOutputCutoffHz, rate);
    whiteFilters = { { preCutoff, preCutoff, hissCutoff, hissCutoff }, rate };
    dustFilters = { { envelopeCutoff, envelopeCutoff, dustCutoff, dustCutoff }, rate };
    channelFilters.assign(spec.numChannels, {});

    // Two channels per pair, a pair even for an odd channel count.
    const size_t pairs = (spec.numChannels + 1) / 2;
    const size_t size = pairs * 2 * spec.maximumBlockSize;
    for (auto* buffer : { &white, &crackleGain, &lfoSine, &hiss, &dust })
        buffer->assign(size, 0.0f);
    crackle.assign(2 * spec.maximumBlockSize, 0.0f);
    skipped.assign(size, 0);

    // The first cycle after preparation lasts 20 ms.
    crackleRamp.increment = 1.0f / static_cast<float>(static_cast<int>(0.02 * spec.sampleRate));
    crackleRamp.target = 1.0f;
}

double NoiseGenerator::hissGainFor(float hissVolumeDb)
{
    return juce::Decibels::decibelsToGain(static_cast<double>(hissVolumeDb) + 5.0);
}

double NoiseGenerator::dustGainFor(float dustVolumeDb)
{
    return juce::Decibels::decibelsToGain(static_cast<double>(dustVolumeDb) - 6.0);
}

size_t NoiseGenerator::pairIndex(int channel, int index) const
{
    return static_cast<size_t>(channel / 2) * 2 * static_cast<size_t>(length)
           + 2 * static_cast<size_t>(index) + static_cast<size_t>(channel % 2);
}

void NoiseGenerator::generate(juce::AudioBuffer<float>& noise, const NoiseSettings& settings)
{
    const int numChannels = noise.getNumChannels();
    const bool lfoRunning = stepBlock(numChannels, noise.getNumSamples(), settings, false);

    const double hissGain = hissGainFor(settings.hissVolumeDb);
    const double dustGain = dustGainFor(settings.dustVolumeDb);
    for (int channel = 0; channel < numChannels; ++channel)
        writeChannel(noise.getWritePointer(channel), channel, hissGain, dustGain, lfoRunning);
}

void NoiseGenerator::generateParts(NoiseParts& parts, int numSamples, const NoiseSettings& settings)
{
    const int numChannels = parts.hiss.getNumChannels();
    jassert(numSamples <= parts.hiss.getNumSamples());
    stepBlock(numChannels, numSamples, settings, true);
    for (int channel = 0; channel < numChannels; ++channel)
        writeParts(parts, channel);
}

// Draws the block's LFO frequency, steps the shared state and runs every channel's filters.
bool NoiseGenerator::stepBlock(int numChannels, int numSamples, const NoiseSettings& settings,
                               bool swayAlways)
{
    length = numSamples;
    jassert(static_cast<size_t>(numChannels) <= channelFilters.size());
    jassert(static_cast<size_t>((numChannels + 1) / 2 * 2 * length) <= white.size());

    lfoFrequency = noiseRandom.nextFloat() * settings.movement;
    const bool lfoRunning = lfoFrequency > 0.0f;
    const float cycleIncrement =
        noise::crackleCycleRise / static_cast<float>(static_cast<int>(0.003 * settings.sampleRate));

    // Two instances, so that Standard's loop carries no test for the sway it never needs.
    if (swayAlways)
        stepSharedState<true>(numChannels, cycleIncrement, lfoRunning);
    else
        stepSharedState<false>(numChannels, cycleIncrement, lfoRunning);

    for (int channel = 0; channel < numChannels; channel += 2)
        runFilters(channel, juce::jmin(2, numChannels - channel));
    return lfoRunning;
}

// Steps the random sequence, the crackle ramp and the LFO through every channel in turn, and
// records for each sample its white noise, the gain its crackle gets from the ramp, whether a
// cycle ends on it, and the LFO's sine (with `swayAlways`, also while the LFO stands still).
template <bool swayAlways>
void NoiseGenerator::stepSharedState(int numChannels, float cycleIncrement, bool lfoRunning)
{
    const float lfoIncrement = juce::MathConstants<float>::twoPi * lfoFrequency / lfoReferenceRate;
    juce::int64 seed = noiseRandom.getSeed();
    auto ramp = crackleRamp;
    float phase = lfoPhase;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const size_t first = pairIndex(channel, 0);
        float* whiteOut = white.data() + first;
        float* gainOut = crackleGain.data() + first;
        float* sineOut = lfoSine.data() + first;
        juce::uint32* skippedOut = skipped.data() + first;

        for (size_t at = 0; at < 2 * static_cast<size_t>(length); at += 2)
        {
            whiteOut[at] = static_cast<float>((2.0 * nextFloat(seed) - 1.0) * 0.1);

            float gain = 1.0f;
            if (ramp.value < 1.0f)
            {
                gain = ramp.value;
            }
            else
            {
                ramp.increment = cycleIncrement;
                ramp.target = 1.0f;
                ramp.value = 0.0f;
            }

            ramp.value += ramp.increment;

            // Runs only within 0.001 of the target and ends past it, so a sample on which it
            // runs always ends a cycle and its crackle is never heard.
            while (static_cast<double>(std::abs(ramp.target - ramp.value)) <= 0.001)
                ramp.value += ramp.increment;

            gainOut[at] = gain;
            const bool cycleEnds = ramp.value >= 1.0f;
            skippedOut[at] = cycleEnds ? 0xffffffffu : 0u;
            if (cycleEnds)
                continue;

            // The LFO steps twice per written sample; only the second step's sine is heard. Its
            // argument goes in lfoSine for now.
            advance(phase, lfoIncrement);
            if (lfoRunning)
                sineOut[at] = advance(phase, lfoIncrement) - juce::MathConstants<float>::pi;
            else if constexpr (swayAlways)
                sineOut[at] = phase - juce::MathConstants<float>::pi;
        }
    }

    // An odd channel count leaves an unused lane in the last pair: held, and fed silence.
    if (numChannels % 2 != 0)
    {
        for (int i = 0; i < length; ++i)
        {
            const size_t at = pairIndex(numChannels, i);
            white[at] = 0.0f;
            crackleGain[at] = 1.0f;
            skipped[at] = 0xffffffffu;
        }
    }

    // The sines, in a loop of their own so the stepping above keeps its state in registers.
    if (lfoRunning || swayAlways)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const size_t first = pairIndex(channel, 0);
            float* sine = lfoSine.data() + first;
            const juce::uint32* skippedIn = skipped.data() + first;
            for (size_t at = 0; at < 2 * static_cast<size_t>(length); at += 2)
                if (skippedIn[at] == 0)
                    sine[at] = std::sin(sine[at]);
        }
    }

    noiseRandom.setSeed(seed);
    crackleRamp = ramp;
    lfoPhase = phase;
}

// The filters of channels firstChannel and firstChannel + 1. Per sample: the dust pre-filters
// and hiss filters take the white noise; the dust envelopes take the pre-filters' output; the
// dust output filters take the crackle of the sample dustLag steps back, so that waiting for it
// never stalls the other lanes. Hiss and dust output filters hold where a cycle ends.
void NoiseGenerator::runFilters(int firstChannel, int numChannels)
{
    auto& first = channelFilters[static_cast<size_t>(firstChannel)];
    auto& second =
        numChannels > 1 ? channelFilters[static_cast<size_t>(firstChannel) + 1] : unusedLane;
    whiteFilters.load({ &first.pre, &second.pre, &first.hiss, &second.hiss });
    dustFilters.load({ &first.envelope, &second.envelope, &first.dust, &second.dust });

    const size_t base = pairIndex(firstChannel, 0);
    const float* whiteIn = white.data() + base;
    const float* gainIn = crackleGain.data() + base;
    const juce::uint32* skippedIn = skipped.data() + base;
    float* hissOut = hiss.data() + base;
    float* dustOut = dust.data() + base;
    float* crackleOut = crackle.data();

    const auto none = lanes::Float4::expand(0.0f);
    const auto noHold = lanes::noLanes();
    const auto allHeld = lanes::allLanes();

    // For step i, the crackle pair the dust output lanes take (that of the sample dustLag back,
    // in the lower lanes) and the hold of all four lanes.
    struct DustInput
    {
        lanes::Float4 crackle;
        lanes::Mask4 hold;
    };
    const auto laggedDust = [&](int i, lanes::Mask4 envelopeHold) -> DustInput
    {
        if (i < dustLag)
            return { none, lanes::lowerHalves(envelopeHold, allHeld) };
        const auto at = 2 * static_cast<size_t>(i - dustLag);
        return { lanes::loadPair(crackleOut + at),
                 lanes::lowerHalves(envelopeHold, lanes::loadMaskPair(skippedIn + at)) };
    };

    for (int i = 0; i < length; ++i)
    {
        const auto at = 2 * static_cast<size_t>(i);
        const auto whitePair = lanes::loadPair(whiteIn + at);

        const auto filtered =
            whiteFilters.step(lanes::lowerHalves(whitePair, whitePair),
                              lanes::lowerHalves(noHold, lanes::loadMaskPair(skippedIn + at)));
        lanes::storeUpperPair(hissOut + at, filtered);

        const auto [dustIn, dustHold] = laggedDust(i, noHold);
        const auto dustStep = dustFilters.step(lanes::lowerHalves(filtered, dustIn), dustHold);
        if (i >= dustLag)
            lanes::storeUpperPair(dustOut + at - 2 * dustLag, dustStep);

        // Crackle from the envelope: (10 x)^2 in float, times 20 in double, then the ramp's gain.
        const auto scaled = lanes::Float4::expand(10.0f) * dustStep;
        lanes::storeLowerPair(crackleOut + at, scaled * scaled);
        for (size_t k = at; k < at + 2; ++k)
            crackleOut[k] =
                static_cast<float>(20.0 * static_cast<double>(crackleOut[k])) * gainIn[k];
    }

    // The last samples' dust, with the envelopes held.
    for (int i = std::max(length, dustLag); i < length + dustLag; ++i)
    {
        const auto [dustIn, dustHold] = laggedDust(i, allHeld);
        const auto dustStep = dustFilters.step(lanes::lowerHalves(none, dustIn), dustHold);
        lanes::storeUpperPair(dustOut + 2 * static_cast<size_t>(i - dustLag), dustStep);
    }

    whiteFilters.store({ &first.pre, &second.pre, &first.hiss, &second.hiss });
    dustFilters.store({ &first.envelope, &second.envelope, &first.dust, &second.dust });
}

void NoiseGenerator::writeChannel(float* out, int channel, double hissGain, double dustGain,
                                  bool lfoRunning) const
{
    const size_t first = pairIndex(channel, 0);
    const juce::uint32* skippedIn = skipped.data() + first;
    const float* hissIn = hiss.data() + first;
    const float* sineIn = lfoSine.data() + first;
    const float* dustIn = dust.data() + first;

    for (int i = 0; i < length; ++i)
    {
        const auto at = 2 * static_cast<size_t>(i);

        // The index on which a cycle ends keeps whatever the buffer held there.
        if (skippedIn[at] != 0)
            continue;

        const double hissValue = static_cast<double>(hissIn[at]) * 0.01;
        const float dustValue = dustIn[at];

        if (lfoRunning)
        {
            const float sway = static_cast<float>(hissValue) + sineIn[at];
            out[i] = static_cast<float>(hissValue * hissGain * sway + dustValue * dustGain);
        }
        else
        {
            out[i] = static_cast<float>(dustValue * dustGain + hissValue * hissGain);
        }
    }
}

// The hiss (scaled as the bed adds it), the sway it is multiplied by while the LFO runs, and the
// crackle; where a cycle ends, each holds the channel's previous sample.
void NoiseGenerator::writeParts(NoiseParts& parts, int channel) const
{
    const size_t first = pairIndex(channel, 0);
    const juce::uint32* skippedIn = skipped.data() + first;
    const float* hissIn = hiss.data() + first;
    const float* sineIn = lfoSine.data() + first;
    const float* dustIn = dust.data() + first;
    float* hissOut = parts.hiss.getWritePointer(channel);
    float* swayOut = parts.sway.getWritePointer(channel);
    float* dustOut = parts.dust.getWritePointer(channel);
    auto& held = parts.held[static_cast<size_t>(channel)];

    for (int i = 0; i < length; ++i)
    {
        const auto at = 2 * static_cast<size_t>(i);
        if (skippedIn[at] == 0)
        {
            held.hiss = static_cast<float>(static_cast<double>(hissIn[at]) * 0.01);
            held.sway = held.hiss + sineIn[at];
            held.dust = dustIn[at];
        }
        hissOut[i] = held.hiss;
        swayOut[i] = held.sway;
        dustOut[i] = held.dust;
    }
}
} // namespace oxbloom
