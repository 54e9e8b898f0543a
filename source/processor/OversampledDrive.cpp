#include "processor/OversampledDrive.h"

#include "processor/DriveStage.h"
#include "processor/FastAtan.h"
#include "processor/FilterCutoff.h"
#include "processor/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace oxbloom
{
namespace
{
constexpr float clipLevel = 0.97f;
// The saturator's largest output, with room for the arctangent's rounding.
constexpr float saturatorCeiling = 1.5708f;

// Calls step(k, values) for the top-rate samples k to k + 3 of host samples [0, n), each lane
// holding the value `perHost` has for its host sample; `factor` is two or a multiple of four.
template <typename Step>
void forEachFour(const float* perHost, int n, int factor, Step&& step)
{
    if (factor >= 4)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto values = lanes::Float4::expand(perHost[i]);
            for (int k = i * factor; k < (i + 1) * factor; k += 4)
                step(k, values);
        }
        return;
    }
    for (int i = 0; i < n; i += 2)
    {
        const float next = perHost[std::min(i + 1, n - 1)];
        step(2 * i, lanes::fromLanes(perHost[i], perHost[i], next, next));
    }
}
} // namespace

OversampledDrive::Amounts OversampledDrive::amountsFor(float age)
{
    Amounts amounts;
    amounts.resonance = DriveStage::resonanceFor(age);
    const float mix = age / drive::maxAge;
    amounts.dry = 1.0f - mix;
    amounts.drive = juce::Decibels::decibelsToGain(age);
    const float compensation = juce::Decibels::decibelsToGain(-(age * 6.0f / drive::maxAge));
    amounts.wet = static_cast<float>(drive::saturatorScale * compensation * mix);
    return amounts;
}

void OversampledDrive::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    warpedCutoff = static_cast<float>(
        std::tan(3.141592653589793238 * cutoffForRate(drive::cutoffHz, sampleRate) / sampleRate));

    const auto numChannels = static_cast<int>(spec.numChannels);
    oversampler.prepare(Oversampler::stagesForRate(sampleRate), subBlock, 2 * numChannels,
                        numChannels);
    factor = oversampler.getFactor();
    latency = oversampler.getLatencySamples();
    history = std::max(latency, oversampler.getUpMemory());

    const auto block = static_cast<size_t>(std::max<juce::uint32>(1, spec.maximumBlockSize));
    channels.assign(spec.numChannels, {});
    for (auto& channel : channels)
    {
        channel.driven.assign(static_cast<size_t>(history) + block, 0.0f);
        channel.dry.assign(static_cast<size_t>(history) + block, 0.0f);
    }
    wetGains.assign(block, 0.0f);

    // Room for the lanes' four-wide steps past the end.
    const auto top = static_cast<size_t>(subBlock * factor) + 8;
    for (auto* buffer : { &topDriven, &topDry, &topSum })
        buffer->assign(top, 0.0f);
    back.assign(static_cast<size_t>(subBlock), 0.0f);
    clipAmounts.assign(static_cast<size_t>(subBlock), 0.0f);
    primed.assign(top, 0.0f);
    lastAge = -1.0f;
}

void OversampledDrive::reset()
{
    oversampler.reset();
    for (auto& channel : channels)
    {
        channel.s1 = channel.s2 = 0.0f;
        std::fill(channel.driven.begin(), channel.driven.end(), 0.0f);
        std::fill(channel.dry.begin(), channel.dry.end(), 0.0f);
        channel.wetRunning = channel.clipRunning = false;
        channel.quietSamples = 0;
    }
}

void OversampledDrive::process(juce::AudioBuffer<float>& buffer, const Ramp& age, const Ramp& clip)
{
    const int n = buffer.getNumSamples();
    runBandPass(buffer, age);
    for (int start = 0; start < n; start += subBlock)
        runTopRate(buffer, clip, start, std::min(subBlock, n - start));

    // Keep the last `history` host samples for the next block.
    for (auto& channel : channels)
        for (auto* samples : { &channel.driven, &channel.dry })
            std::memmove(samples->data(), samples->data() + n,
                         sizeof(float) * static_cast<size_t>(history));
}

// The band-pass at the host's rate, as JUCE's state-variable filter computes it; its band times
// the drive gain, and the dry part, go to the channel's buffers.
void OversampledDrive::runBandPass(juce::AudioBuffer<float>& buffer, const Ramp& age)
{
    const int n = buffer.getNumSamples();
    const float g = warpedCutoff;

    if (!age.isMoving() && age.at(0) != lastAge)
    {
        lastAge = age.at(0);
        steady = amountsFor(lastAge);
    }

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto& channel = channels[static_cast<size_t>(c)];
        float* samples = buffer.getWritePointer(c);
        float* driven = channel.driven.data() + history;
        float* dry = channel.dry.data() + history;
        float s1 = channel.s1, s2 = channel.s2;

        Amounts amounts = steady;
        float damping = 1.0f / amounts.resonance;
        float h = static_cast<float>(1.0 / (1.0 + damping * g + g * g));
        for (int i = 0; i < n; ++i)
        {
            if (age.isMoving())
            {
                amounts = amountsFor(age.at(i));
                damping = 1.0f / amounts.resonance;
                h = static_cast<float>(1.0 / (1.0 + damping * g + g * g));
            }
            const float x = samples[i];
            const float high = (x - (g + damping) * s1 - s2) * h;
            const float gHigh = g * high;
            const float band = gHigh + s1;
            const float gBand = g * band;
            const float low = gBand + s2;
            s1 = gHigh + band;
            s2 = gBand + low;

            driven[i] = band * amounts.drive;
            dry[i] = (x - band) * amounts.dry;
            if (c == 0)
                wetGains[static_cast<size_t>(i)] = amounts.wet;
        }

        // A NaN or infinity would stay in the filter for good: it starts afresh.
        channel.s1 = std::isfinite(s1) && std::isfinite(s2) ? s1 : 0.0f;
        channel.s2 = std::isfinite(s1) && std::isfinite(s2) ? s2 : 0.0f;
    }
}

// Host samples [start, start + n) of every channel through the top rate, into the buffer.
void OversampledDrive::runTopRate(juce::AudioBuffer<float>& buffer, const Ramp& clip, int start,
                                  int n)
{
    const auto wetBegin = wetGains.begin() + start;
    const float wetLargest = *std::max_element(wetBegin, wetBegin + n);
    const bool wetNeeded = wetLargest > 0.0f;
    const float clipLargest = clip.largestIn(start, n);
    const int topLength = n * factor;
    const auto lo = lanes::Float4::expand(-clipLevel), hi = lanes::Float4::expand(clipLevel);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto& channel = channels[static_cast<size_t>(c)];
        const int drivenSignal = 2 * c, drySignal = 2 * c + 1;
        const float* driven = channel.driven.data() + history + start;
        const float* dry = channel.dry.data() + history + start;

        const float bound = wetLargest * saturatorCeiling
                            + oversampler.getUpPeakGain() * largestDry(channel, start, n);
        const bool clipNeeded = clipLargest > 0.0f && !(bound < clipLevel);

        if (wetNeeded)
        {
            if (!channel.wetRunning)
                startAgain(drivenSignal, channel.driven, start);
            oversampler.up(drivenSignal, driven, n, topDriven.data());
            forEachFour(wetGains.data() + start, n, factor,
                        [&](int k, lanes::Float4 gain) {
                            lanes::store(topSum.data() + k,
                                         fastAtan(lanes::load(topDriven.data() + k)) * gain);
                        });
        }
        else
        {
            std::fill(topSum.begin(), topSum.begin() + topLength, 0.0f);
        }
        channel.wetRunning = wetNeeded;

        // The clipper adds what its cut takes away from the saturated band plus the dry part.
        if (clipNeeded)
        {
            if (!channel.clipRunning)
                startAgain(drySignal, channel.dry, start);
            oversampler.up(drySignal, dry, n, topDry.data());
            for (int i = 0; i < n; ++i)
                clipAmounts[static_cast<size_t>(i)] = clip.at(start + i);
            forEachFour(clipAmounts.data(), n, factor,
                        [&](int k, lanes::Float4 amount)
                        {
                            const auto wet = lanes::load(topSum.data() + k);
                            const auto sum = wet + lanes::load(topDry.data() + k);
                            const auto cut = lanes::min(lanes::max(sum, lo), hi) - sum;
                            lanes::store(topSum.data() + k, wet + amount * cut);
                        });
        }
        channel.clipRunning = clipNeeded;

        // Once the way down has taken in nothing but zeros for as long as it remembers, it
        // would give only zeros: it rests until there is something to bring down.
        if (wetNeeded || clipNeeded)
            channel.quietSamples = 0;
        if (channel.quietSamples <= latency)
        {
            oversampler.down(c, topSum.data(), n, back.data());
            if (!wetNeeded && !clipNeeded)
                channel.quietSamples += n;
        }
        else
        {
            std::fill(back.begin(), back.begin() + n, 0.0f);
        }

        float* out = buffer.getWritePointer(c, start);
        const float* delayedDry = dry - latency;
        for (int i = 0; i < n; ++i)
            out[i] = back[static_cast<size_t>(i)] + delayedDry[i];
    }
}

// Clears an upsampled signal and runs it over the host samples its filters remember, up to
// `start`, so that it carries on exactly where it would have been.
void OversampledDrive::startAgain(int upSignal, const std::vector<float>& samples, int start)
{
    oversampler.resetUp(upSignal);
    const float* from = samples.data() + history + start - oversampler.getUpMemory();
    for (int done = 0; done < oversampler.getUpMemory();)
    {
        const int n = std::min(subBlock, oversampler.getUpMemory() - done);
        oversampler.up(upSignal, from + done, n, primed.data());
        done += n;
    }
}

float OversampledDrive::largestDry(const Channel& channel, int start, int n) const
{
    // Every dry sample the stretch's upsampled samples are made from.
    const auto begin = channel.dry.begin() + history + start - oversampler.getUpMemory();
    const auto end = channel.dry.begin() + history + start + n;
    float largest = 0.0f;
    for (auto it = begin; it != end; ++it)
        largest = std::max(largest, std::abs(*it));
    return largest;
}
} // namespace oxbloom
