/*
 * Zeroes NaN and infinite samples in place and remembers how many there were and where the first
 * lies. silence() adds to the same totals on each call, so one object follows one signal through
 * its blocks, and describe() words the result.
 */
#include "NonFiniteSamples.h"

#include <cmath>

namespace oxbloom::render
{
void NonFiniteSamples::silence(juce::AudioBuffer<float>& buffer, int numSamples,
                               juce::int64 position)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < numSamples; ++i)
        {
            if (std::isfinite(samples[i]))
                continue;

            samples[i] = 0.0f;
            // Channels are scanned one after another, so an earlier sample may come later.
            const auto at = position + i;
            // A bad sample at 500 in channel 0 gives way to one at 20 in channel 1.
            if (total == 0 || at < firstPosition || (at == firstPosition && channel < firstChannel))
            {
                firstPosition = at;
                firstChannel = channel;
            }
            ++total;
        }
    }
}

juce::String NonFiniteSamples::describe(double sampleRate) const
{
    // Channels are stored from 0 but shown from 1.
    return juce::String(total) + " non-finite sample" + (total == 1 ? "" : "s")
           + " (NaN or infinity), the first at sample " + juce::String(firstPosition) + " ("
           + juce::String(static_cast<double>(firstPosition) / sampleRate, 3) + " s) in channel "
           + juce::String(firstChannel + 1);
}
} // namespace oxbloom::render
