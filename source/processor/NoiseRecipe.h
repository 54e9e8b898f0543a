// What the noise bed is made of, the same for every generator of it (the engine's, and the plain
// one the tests hold it to): the settings a block takes, the crackle ramp's state, the filters'
// cutoffs and the ramp's rise per cycle.
#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

namespace oxbloom
{
// Shapes and times the crackle: rises from 0 by `increment` per step; a cycle ends at `target`.
struct CrackleRamp
{
    float value = 0.0f;
    float target = 0.0f;
    float increment = 0.0f;
};

struct NoiseSettings
{
    float hissVolumeDb = 0.0f;
    float dustVolumeDb = 0.0f;
    float movement = 0.0f;
    double sampleRate = 0.0; // the processor's current rate, which times the crackle cycles
};

namespace noise
{
inline constexpr float dustPreCutoffHz = 1000.0f;
inline constexpr float dustEnvelopeCutoffHz = 60.0f;
inline constexpr float dustOutputCutoffHz = 100.0f;
inline constexpr float hissCutoffHz = 7000.0f;

// Rise per cycle of the crackle ramp, spread over 3 ms of samples (bit pattern 0x3D23D710).
inline const float crackleCycleRise = []
{
    const juce::uint32 bits = 0x3D23D710u;
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}();
} // namespace noise
} // namespace oxbloom
