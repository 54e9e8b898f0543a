#include "processor/DriveStage.h"

#include "processor/BandPassQuad.h"
#include "processor/FilterCutoff.h"

namespace oxbloom
{

float DriveStage::resonanceFor(float age)
{
    return age * 0.9f / drive::maxAge + 0.05f;
}

void DriveStage::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // Room for a full register's load from any channel.
    s1.assign(spec.numChannels + channelsPerGroup - 1, 0.0f);
    s2.assign(spec.numChannels + channelsPerGroup - 1, 0.0f);
    inputCopy.setSize(channelsPerGroup, static_cast<int>(spec.maximumBlockSize), false, true,
                      false);
}

void DriveStage::setAge(float newAge)
{
    if (hasAge && newAge == age)
        return;

    age = newAge;
    hasAge = true;
    resonance = resonanceFor(age);
}

void DriveStage::driveChannels(juce::AudioBuffer<float>& buffer, int first, int count,
                               const Amounts& amounts)
{
    BandPassQuad filters(cutoffForRate(drive::cutoffHz, sampleRate), resonance, sampleRate);
    filters.load(s1.data() + first, s2.data() + first);

    float* samples[channelsPerGroup];
    for (int lane = 0; lane < channelsPerGroup; ++lane)
        samples[lane] = buffer.getWritePointer(first + juce::jmin(lane, count - 1));

    // The same values widened once: converting a float to double is exact.
    const float driveGain = amounts.driveGain;
    const double compensationGain = amounts.compensationGain;
    const double mix = amounts.mix;
    const double dry = amounts.dry;

    float band[channelsPerGroup];
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        lanes::store(band, filters.step(lanes::fromLanes(samples[0][i], samples[1][i],
                                                         samples[2][i], samples[3][i])));
        for (int lane = 0; lane < count; ++lane)
        {
            const float x = samples[lane][i];
            const float saturated = std::atan(band[lane] * driveGain);
            // Evaluated left to right in double, then rounded once.
            samples[lane][i] = static_cast<float>(
                static_cast<double>(saturated) * drive::saturatorScale * compensationGain * mix
                + static_cast<double>(x - band[lane]) * dry);
        }
    }

    float state1[channelsPerGroup], state2[channelsPerGroup];
    filters.store(state1, state2);
    std::copy(state1, state1 + count, s1.begin() + first);
    std::copy(state2, state2 + count, s2.begin() + first);
}

void DriveStage::process(juce::AudioBuffer<float>& buffer)
{
    Amounts amounts;
    amounts.mix = age / drive::maxAge;
    amounts.dry = 1.0f - amounts.mix;
    const float compensationDb = -(age * 6.0f / drive::maxAge);
    amounts.compensationGain = juce::Decibels::decibelsToGain(compensationDb);
    amounts.driveGain = juce::Decibels::decibelsToGain(age);
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    jassert(static_cast<size_t>(numChannels + channelsPerGroup - 1) <= s1.size()
            && numSamples <= inputCopy.getNumSamples());

    for (int first = 0; first < numChannels; first += channelsPerGroup)
    {
        const int count = juce::jmin(channelsPerGroup, numChannels - first);
        for (int lane = 1; lane < count; ++lane)
            inputCopy.copyFrom(lane, 0, buffer, first + lane, 0, numSamples);

        driveChannels(buffer, first, count, amounts);

        // A NaN or infinity in the input poisons the filter's state for good; once the last
        // output of a channel is not finite, every channel's filter starts afresh: this block's
        // later channels (driven again from their input, from the cleared state) and all of them
        // in the next block.
        for (int lane = 0; lane < count; ++lane)
        {
            if (numSamples == 0 || std::isfinite(buffer.getSample(first + lane, numSamples - 1)))
                continue;

            std::fill(s1.begin(), s1.end(), 0.0f);
            std::fill(s2.begin(), s2.end(), 0.0f);
            if (lane + 1 == count)
                continue;

            for (int later = lane + 1; later < count; ++later)
                buffer.copyFrom(first + later, 0, inputCopy, later, 0, numSamples);
            driveChannels(buffer, first + lane + 1, count - lane - 1, amounts);
        }
    }
}
} // namespace oxbloom
