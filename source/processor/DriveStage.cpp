#include "processor/DriveStage.h"

#include "processor/BandPassQuad.h"

namespace oxbloom
{
namespace
{
// 2 / 3.14: the saturator's scaling, kept as the sound was tuned with it (not 2 / pi).
constexpr double saturatorScale = 0.6369426751592356;
} // namespace

float DriveStage::resonanceFor(float age)
{
    return age * 0.9f / maxAge + 0.05f;
}

void DriveStage::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // Room for a full register's load from any channel.
    s1.assign(spec.numChannels + lanes - 1, 0.0f);
    s2.assign(spec.numChannels + lanes - 1, 0.0f);
    bandStride = static_cast<int>(spec.maximumBlockSize);
    band.assign(static_cast<size_t>(lanes) * spec.maximumBlockSize, 0.0f);
}

void DriveStage::setAge(float newAge)
{
    if (hasAge && newAge == age)
        return;

    age = newAge;
    hasAge = true;
    resonance = resonanceFor(age);
}

void DriveStage::filterChannels(const juce::AudioBuffer<float>& buffer, int first, int count)
{
    BandPassQuad filters(cutoffHz, resonance, sampleRate);
    filters.load(s1.data() + first, s2.data() + first);

    const float* in[lanes];
    float* out[lanes];
    for (int lane = 0; lane < lanes; ++lane)
    {
        in[lane] = buffer.getReadPointer(first + juce::jmin(lane, count - 1));
        out[lane] = band.data() + static_cast<size_t>((first + lane) % lanes * bandStride);
    }

    alignas(16) float step[lanes];
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        _mm_store_ps(step, filters.step(_mm_setr_ps(in[0][i], in[1][i], in[2][i], in[3][i])));
        for (int lane = 0; lane < count; ++lane)
            out[lane][i] = step[lane];
    }

    alignas(16) float state1[lanes], state2[lanes];
    filters.store(state1, state2);
    std::copy(state1, state1 + count, s1.begin() + first);
    std::copy(state2, state2 + count, s2.begin() + first);
}

void DriveStage::process(juce::AudioBuffer<float>& buffer)
{
    const float mix = age / maxAge;
    const float dry = 1.0f - mix;
    const float compensationDb = -(age * 6.0f / maxAge);
    const float compensationGain = juce::Decibels::decibelsToGain(compensationDb);
    const float driveGain = juce::Decibels::decibelsToGain(age);
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    jassert(static_cast<size_t>(numChannels + lanes - 1) <= s1.size() && numSamples <= bandStride);

    for (int first = 0; first < numChannels; first += lanes)
    {
        const int count = juce::jmin(lanes, numChannels - first);
        filterChannels(buffer, first, count);

        for (int lane = 0; lane < count; ++lane)
        {
            auto* samples = buffer.getWritePointer(first + lane);
            const float* bandIn = band.data() + static_cast<size_t>(lane * bandStride);

            for (int i = 0; i < numSamples; ++i)
            {
                const float x = samples[i];
                const float saturated = std::atan(bandIn[i] * driveGain);
                // Evaluated left to right in double, then rounded once.
                samples[i] = static_cast<float>(static_cast<double>(saturated) * saturatorScale
                                                    * compensationGain * mix
                                                + static_cast<double>(x - bandIn[i]) * dry);
            }

            // A NaN or infinity in the input poisons the filter's state for good; once the last
            // output of a channel is not finite, every channel's filter starts afresh: this
            // block's later channels (filtered again, from the cleared state) and all of them in
            // the next block.
            if (numSamples > 0 && !std::isfinite(samples[numSamples - 1]))
            {
                std::fill(s1.begin(), s1.end(), 0.0f);
                std::fill(s2.begin(), s2.end(), 0.0f);
                if (lane + 1 < count)
                    filterChannels(buffer, first + lane + 1, count - lane - 1);
            }
        }
    }
}
} // namespace oxbloom
