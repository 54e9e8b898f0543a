// One step of a topology-preserving state-variable filter, the structure of JUCE's
// StateVariableTPTFilter and of each half of its LinkwitzRileyFilter, in the four lanes of an
// SSE2 register. Operation for operation JUCE's arithmetic, so each lane matches it to the bit.
#pragma once

#include <emmintrin.h>

namespace oxbloom
{
struct TptOutput
{
    __m128 low, band, high;
    __m128 nextS1, nextS2; // the states after this step
};

// `g` is the warped cutoff, `gPlusDamping` g plus the damping term (sqrt 2, or 1 / resonance),
// `h` the normalising gain 1 / (1 + damping g + g g); s1 and s2 are the two states.
inline TptOutput tptStep(__m128 input, __m128 s1, __m128 s2, __m128 g, __m128 gPlusDamping,
                         __m128 h)
{
    const __m128 high =
        _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(input, _mm_mul_ps(gPlusDamping, s1)), s2), h);
    const __m128 gHigh = _mm_mul_ps(g, high);
    const __m128 band = _mm_add_ps(gHigh, s1);
    const __m128 gBand = _mm_mul_ps(g, band);
    const __m128 low = _mm_add_ps(gBand, s2);
    return { low, band, high, _mm_add_ps(gHigh, band), _mm_add_ps(gBand, low) };
}
} // namespace oxbloom
