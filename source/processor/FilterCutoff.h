// A filter's cutoff as the sample rate allows. The model's cutoffs hold wherever they lie below
// half the rate: the highest, the hiss's 7 kHz, below every rate above 14 kHz. At or above half
// the rate the filters' warped cutoff turns negative or infinite and they run away to NaN, so
// there the cutoff is held at 0.45 of the rate, just under half, where it filters nearly nothing.
#pragma once

namespace oxbloom
{
inline float cutoffForRate(float cutoffHz, double sampleRate)
{
    if (static_cast<double>(cutoffHz) < 0.5 * sampleRate)
        return cutoffHz;
    return static_cast<float>(0.45 * sampleRate);
}
} // namespace oxbloom
