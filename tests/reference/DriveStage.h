// The "Age" drive as the engine first ran it: JUCE's state-variable filter stepped one sample at
// a time, channel after channel. Kept unchanged as a baseline and an oracle.
// The "Age" drive: a band around 600 Hz, isolated by a resonant band-pass, is driven into an
// arctangent saturator and crossfaded against the signal with that band taken out.
#pragma once

#include "processor/DriveRecipe.h"

#include <juce_dsp/juce_dsp.h>

namespace oxbloom::reference
{
class DriveStage
{
public:
    // Band-pass resonance for an Age value; rises from 0.05 to 0.95 over the range.
    static float resonanceFor(float age);

    void prepare(const juce::dsp::ProcessSpec& spec);

    // The Age for the following blocks; the filter's coefficients change only when it does.
    void setAge(float newAge);

    // Processes every channel of the buffer in place, with mix, drive and make-up gain derived
    // from the Age.
    void process(juce::AudioBuffer<float>& buffer);

private:
    juce::dsp::StateVariableTPTFilter<float> driveFilter;
    float age = 0.0f;
    bool hasAge = false;
};
} // namespace oxbloom::reference
