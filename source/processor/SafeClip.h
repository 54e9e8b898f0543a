// The hard clipper ahead of the output gain: samples of magnitude 0.97 or more become +-0.97.
#pragma once

#include <cmath>

namespace oxbloom
{
inline float safeClip(float sample)
{
    constexpr float clipLevel = 0.97f;

    // Compared in double against the double 0.97; 0.97f lies just above it and maps to itself.
    if (std::abs(static_cast<double>(sample)) >= 0.97)
        return std::copysign(clipLevel, sample);

    return sample;
}
} // namespace oxbloom
