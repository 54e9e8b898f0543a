#include "reference/DriveStage.h"

#include "processor/FilterCutoff.h"

namespace oxbloom::reference
{

float DriveStage::resonanceFor(float age)
{
    return age * 0.9f / drive::maxAge + 0.05f;
}

void DriveStage::prepare(const juce::dsp::ProcessSpec& spec)
{
    driveFilter.prepare(spec);
    driveFilter.setType(juce::dsp::StateVariableTPTFilterType::bandpass);
    driveFilter.setCutoffFrequency(cutoffForRate(drive::cutoffHz, spec.sampleRate));
}

void DriveStage::setAge(float newAge)
{
    if (hasAge && newAge == age)
        return;

    age = newAge;
    hasAge = true;
    driveFilter.setResonance(resonanceFor(age));
}

void DriveStage::process(juce::AudioBuffer<float>& buffer)
{
    const float mix = age / drive::maxAge;
    const float dry = 1.0f - mix;
    const float compensationDb = -(age * 6.0f / drive::maxAge);
    const float compensationGain = juce::Decibels::decibelsToGain(compensationDb);
    const float driveGain = juce::Decibels::decibelsToGain(age);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = samples[i];
            const float band = driveFilter.processSample(channel, x);
            const float saturated = std::atan(band * driveGain);
            // Evaluated left to right in double, then rounded once.
            samples[i] = static_cast<float>(static_cast<double>(saturated) * drive::saturatorScale
                                                * compensationGain * mix
                                            + static_cast<double>(x - band) * dry);
        }

        // A NaN or infinity in the input poisons the filter's state for good; once the last
        // output of a channel is not finite, start the filter afresh for the next block.
        const int last = buffer.getNumSamples() - 1;
        if (last >= 0 && !std::isfinite(samples[last]))
            driveFilter.reset();
    }
}
} // namespace oxbloom::reference
