// The "Age" drive: a band around 600 Hz, isolated by a resonant band-pass, is driven into an
// arctangent saturator and crossfaded against the signal with that band taken out.
//
// The band-pass filters of up to four channels run together in four lanes, each sample's band
// going straight on to the saturator and the crossfade.
#pragma once

#include "processor/DriveRecipe.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace oxbloom
{
class DriveStage
{
public:
    // Band-pass resonance for an Age value; rises from 0.05 to 0.95 over the range.
    static float resonanceFor(float age);

    void prepare(const juce::dsp::ProcessSpec& spec);

    // The Age for the following blocks; the filter's coefficients change only when it does.
    void setAge(float newAge);

    // Processes every channel of the buffer in place, with mix, drive and make-up gain derived
    // from the Age. At most the prepared channels and length.
    void process(juce::AudioBuffer<float>& buffer);

private:
    static constexpr int channelsPerGroup = 4;

    struct Amounts
    {
        float mix, dry, compensationGain, driveGain;
    };

    // Drives `count` channels from `first` in place, their filters running on from their state in
    // s1 and s2.
    void driveChannels(juce::AudioBuffer<float>& buffer, int first, int count,
                       const Amounts& amounts);

    double sampleRate = 44100.0;
    float resonance = static_cast<float>(1.0 / std::sqrt(2.0));
    float age = 0.0f;
    bool hasAge = false;

    // The band-pass state per channel, padded for whole-register loads.
    std::vector<float> s1, s2;
    // The input of a group's later channels, to drive them again after a reset.
    juce::AudioBuffer<float> inputCopy;
};
} // namespace oxbloom
