/*
 * Moves a linear gain smoother on by whole blocks and copies its value to an atomic, which readers
 * convert to decibels.
 */
#include "processor/OutputLevel.h"

namespace oxbloom
{
void OutputLevel::prepare(double sampleRate)
{
    level.reset(sampleRate, fallSeconds);
}

void OutputLevel::update(const juce::AudioBuffer<float>& output)
{
    const int numSamples = output.getNumSamples();
    // Skipping first lets the comparison below use the fall's position after this block.
    level.skip(numSamples);

    const double peak = output.getNumChannels() > 0 && numSamples > 0
                            ? static_cast<double>(output.getMagnitude(0, 0, numSamples))
                            : 0.0;

    // A louder peak shows at once; a quieter one is approached linearly.
    if (peak < level.getCurrentValue())
        level.setTargetValue(peak);
    else
        level.setCurrentAndTargetValue(peak);

    published.store(level.getCurrentValue(), std::memory_order_relaxed);
}

float OutputLevel::getDecibels() const
{
    // Zero or negative gain gives -100; a gain of 0.5 gives about -6.
    return static_cast<float>(
        juce::Decibels::gainToDecibels(published.load(std::memory_order_relaxed), -100.0));
}

void OutputLevel::carryOn(const OutputLevel& other)
{
    level = other.level;
    // An atomic has no copy assignment, so its value is carried across.
    published.store(other.published.load(std::memory_order_relaxed), std::memory_order_relaxed);
}
} // namespace oxbloom
