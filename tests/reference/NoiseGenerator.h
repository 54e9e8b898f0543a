// The noise bed as the engine first generated it: JUCE's Linkwitz-Riley filters and oscillator
// stepped one sample at a time, channel after channel. Kept unchanged as the plain baseline the
// benchmark measures against and the oracle the engine's output is compared with.
// Synthesizes the noise bed: tape hiss swayed by a slow sine LFO ("Movement") and crackle
// ("Dust") made of ticks whose strength follows a wandering random signal. Both come from one
// white-noise source seeded with 0, so the output is the same on every run.
#pragma once

#include "processor/NoiseRecipe.h"

#include <juce_dsp/juce_dsp.h>

namespace oxbloom::reference
{
class NoiseGenerator
{
public:
    NoiseGenerator();

    // Resets the filters and starts the ramp's timing for this rate. Leaves the random
    // sequence, the ramp's position and the LFO's phase and frequency where they are.
    void prepare(const juce::dsp::ProcessSpec& spec);

    // Overwrites every channel of `noise` over its full length. State runs on from the last
    // sample of one channel into the first of the next.
    void generate(juce::AudioBuffer<float>& noise, const NoiseSettings& settings);

    static double hissGainFor(float hissVolumeDb);
    static double dustGainFor(float dustVolumeDb);

    const CrackleRamp& getCrackleRamp() const { return crackleRamp; }
    float getLfoFrequency() const { return vinylLFO.getFrequency(); }

private:
    juce::Random noiseRandom{ 0 };
    juce::dsp::LinkwitzRileyFilter<float> dustPreFilter;
    juce::dsp::LinkwitzRileyFilter<float> dustEnvelopeFilter;
    juce::dsp::LinkwitzRileyFilter<float> dustOutputFilter;
    juce::dsp::LinkwitzRileyFilter<float> hissFilter;
    juce::dsp::Oscillator<float> vinylLFO;
    CrackleRamp crackleRamp;
};
} // namespace oxbloom::reference
