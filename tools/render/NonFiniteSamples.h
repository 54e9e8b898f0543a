// NaN and infinite samples, replaced with silence block by block, with a count and the place
// of the first for the message that reports them.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace oxbloom::render
{
class NonFiniteSamples
{
public:
    // Silences the non-finite samples among the first `numSamples` of `buffer`, whose first
    // sample is at `position` in the whole signal.
    void silence(juce::AudioBuffer<float>& buffer, int numSamples, juce::int64 position);

    juce::int64 count() const { return total; }

    // "3 non-finite samples (NaN or infinity), the first at sample 1000 (0.023 s) in channel 2"
    juce::String describe(double sampleRate) const;

private:
    juce::int64 total = 0;
    juce::int64 firstPosition = 0;
    int firstChannel = 0;
};
} // namespace oxbloom::render
