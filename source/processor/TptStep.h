// One step of a topology-preserving state-variable filter, the structure of JUCE's
// StateVariableTPTFilter and of each half of its LinkwitzRileyFilter, in four lanes at once.
// Operation for operation JUCE's arithmetic, so each lane matches it to the bit.
#pragma once

#include "processor/Lanes.h"

namespace oxbloom
{
struct TptOutput
{
    lanes::Float4 low, band, high;
    lanes::Float4 nextS1, nextS2; // the states after this step
};

// `g` is the warped cutoff, `gPlusDamping` g plus the damping term (sqrt 2, or 1 / resonance),
// `h` the normalising gain 1 / (1 + damping g + g g); s1 and s2 are the two states.
inline TptOutput tptStep(lanes::Float4 input, lanes::Float4 s1, lanes::Float4 s2, lanes::Float4 g,
                         lanes::Float4 gPlusDamping, lanes::Float4 h)
{
    const auto high = (input - gPlusDamping * s1 - s2) * h;
    const auto gHigh = g * high;
    const auto band = gHigh + s1;
    const auto gBand = g * band;
    const auto low = gBand + s2;
    return { low, band, high, gHigh + band, gBand + low };
}
} // namespace oxbloom
