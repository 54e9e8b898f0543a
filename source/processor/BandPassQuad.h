// Four band-pass filters with one cutoff and resonance, stepped together in the lanes of one SSE2
// register. Each lane's output equals that of juce::dsp::StateVariableTPTFilter<float>::
// processSample with the band-pass type, to the bit.
#pragma once

#include "processor/TptStep.h"

#include <cmath>

namespace oxbloom
{
class BandPassQuad
{
public:
    // The coefficients JUCE's filter derives; `resonance` as given to setResonance.
    BandPassQuad(float cutoffHz, float resonance, double sampleRate)
    {
        const auto warped = static_cast<float>(
            std::tan(3.141592653589793238 * static_cast<double>(cutoffHz) / sampleRate));
        const auto r2 = static_cast<float>(1.0 / static_cast<double>(resonance));
        g = _mm_set1_ps(warped);
        gr2 = _mm_set1_ps(warped + r2);
        h = _mm_set1_ps(static_cast<float>(1.0 / (1.0 + r2 * warped + warped * warped)));
    }

    void load(const float* s1Lanes, const float* s2Lanes)
    {
        s1 = _mm_loadu_ps(s1Lanes);
        s2 = _mm_loadu_ps(s2Lanes);
    }

    void store(float* s1Lanes, float* s2Lanes) const
    {
        _mm_storeu_ps(s1Lanes, s1);
        _mm_storeu_ps(s2Lanes, s2);
    }

    // One sample per lane; returns the band-pass output.
    __m128 step(__m128 input)
    {
        const auto out = tptStep(input, s1, s2, g, gr2, h);
        s1 = out.nextS1;
        s2 = out.nextS2;
        return out.band;
    }

private:
    __m128 g, gr2, h;
    __m128 s1{}, s2{};
};
} // namespace oxbloom
