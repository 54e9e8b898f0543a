// A control's value through a block, sample by sample: a new target is approached linearly over
// the ramp time (JUCE's SmoothedValue), so no control steps the waveform. While the value holds
// still the block reads one constant and nothing is written.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <vector>

namespace oxbloom
{
class Ramp
{
public:
    static constexpr double seconds = 0.02;

    explicit Ramp(float initialValue = 0.0f)
        : smoothed(initialValue)
        , constant(initialValue)
    {
    }

    void prepare(double sampleRate, int maxBlock)
    {
        smoothed.reset(sampleRate, seconds);
        values.assign(static_cast<size_t>(juce::jmax(1, maxBlock)), 0.0f);
    }

    void setTarget(float target) { smoothed.setTargetValue(target); }

    // At the target at once, as after a reset.
    void snapTo(float target) { smoothed.setCurrentAndTargetValue(target); }

    // Steps through `n` samples (at most the prepared block). Afterwards `at(i)` is the value of
    // sample i of those.
    void advance(int n)
    {
        moving = smoothed.isSmoothing();
        if (!moving)
        {
            constant = smoothed.getCurrentValue();
            return;
        }
        for (int i = 0; i < n; ++i)
            values[static_cast<size_t>(i)] = smoothed.getNextValue();
    }

    // Whether the block last stepped through moved.
    bool isMoving() const { return moving; }
    // Whether the next block will move: a new target is still to be reached.
    bool isRamping() const { return smoothed.isSmoothing(); }
    float at(int i) const { return moving ? values[static_cast<size_t>(i)] : constant; }
    float getTarget() const { return smoothed.getTargetValue(); }

    // The largest value in samples [from, from + n) of the block.
    float largestIn(int from, int n) const
    {
        if (!moving)
            return constant;
        const auto begin = values.begin() + from;
        return *std::max_element(begin, begin + n);
    }

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> smoothed;
    std::vector<float> values;
    float constant = 0.0f;
    bool moving = false;
};
} // namespace oxbloom
