// Four band-pass filters with one cutoff and resonance, stepped together in four lanes. Each lane's
// output equals that of juce::dsp::StateVariableTPTFilter<float>:: processSample with the band-pass
// type, to the bit.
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
        g = lanes::Float4::expand(warped);
        gr2 = lanes::Float4::expand(warped + r2);
        h = lanes::Float4::expand(static_cast<float>(1.0 / (1.0 + r2 * warped + warped * warped)));
    }

    void load(const float* s1Lanes, const float* s2Lanes)
    {
        s1 = lanes::load(s1Lanes);
        s2 = lanes::load(s2Lanes);
    }

    void store(float* s1Lanes, float* s2Lanes) const
    {
        lanes::store(s1Lanes, s1);
        lanes::store(s2Lanes, s2);
    }

    // One sample per lane; returns the band-pass output.
    lanes::Float4 step(lanes::Float4 input)
    {
        const auto out = tptStep(input, s1, s2, g, gr2, h);
        s1 = out.nextS1;
        s2 = out.nextS2;
        return out.band;
    }

private:
    lanes::Float4 g, gr2, h;
    lanes::Float4 s1 = lanes::Float4::expand(0.0f), s2 = lanes::Float4::expand(0.0f);
};
} // namespace oxbloom
