// The "Age" drive: a band around 600 Hz, isolated by a resonant band-pass, is driven into an
// arctangent saturator and crossfaded against the signal with that band taken out.
//
// The band-pass filters of up to four channels run together in the lanes of one SSE2 register
// and record the band; the saturator and the crossfade then run channel by channel.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace oxbloom
{
class DriveStage
{
public:
    static constexpr float maxAge = 30.0f;
    static constexpr float cutoffHz = 600.0f;

    // Band-pass resonance for an Age value; rises from 0.05 to 0.95 over the range.
    static float resonanceFor(float age);

    void prepare(const juce::dsp::ProcessSpec& spec);

    // The Age for the following blocks; the filter's coefficients change only when it does.
    void setAge(float newAge);

    // Processes every channel of the buffer in place, with mix, drive and make-up gain derived
    // from the Age. At most the prepared channels and length.
    void process(juce::AudioBuffer<float>& buffer);

private:
    static constexpr int lanes = 4;

    // Band-passes `count` channels from `first`, each into its lane's part of `band` (its index
    // modulo `lanes`), running on from their state in s1 and s2.
    void filterChannels(const juce::AudioBuffer<float>& buffer, int first, int count);

    double sampleRate = 44100.0;
    float resonance = static_cast<float>(1.0 / std::sqrt(2.0));
    float age = 0.0f;
    bool hasAge = false;

    // The band-pass state per channel, padded for whole-register loads.
    std::vector<float> s1, s2;
    // One channel's band per lane, each the prepared length.
    std::vector<float> band;
    int bandStride = 0;
};
} // namespace oxbloom
