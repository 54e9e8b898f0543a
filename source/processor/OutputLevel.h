// The level the editor's VU meter shows: the peak of the output's first channel, rising at once
// and falling linearly over half a second, published as one atomic value per block.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace oxbloom
{
class OutputLevel
{
public:
    void prepare(double sampleRate);

    // Audio thread, after the block's last step.
    void update(const juce::AudioBuffer<float>& output);

    // Any thread: the published level in decibels, never below -100.
    float getDecibels() const;

    // Audio thread: continues from where another meter is, fall included, as when one chain
    // takes over from another.
    void carryOn(const OutputLevel& other);

private:
    static constexpr double fallSeconds = 0.5;

    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> level{ -60.0 };
    std::atomic<double> published{ -60.0 };
};
} // namespace oxbloom
