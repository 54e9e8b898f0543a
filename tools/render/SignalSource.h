// Where the samples of a render come from: an input file, through the reader that opened it,
// or a buffer held in memory (the built-in demo).
#pragma once

#include "NonFiniteSamples.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace oxbloom::render
{
class SignalSource
{
public:
    virtual ~SignalSource() = default;

    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 lengthInSamples = 0; // what the file says; reading may end sooner
    int bitsPerSample = 24;
    int bytesPerFrame = 0; // of the file's uncoded frames; 0 for coded data or none
    juce::String description;
    NonFiniteSamples nonFinite; // input samples read as silence

    // Reads the next samples into the start of `destination`, at most its length, with NaN and
    // infinite samples as silence; returns how many it read, 0 at the end.
    virtual int read(juce::AudioBuffer<float>& destination) = 0;

    // Called after the last read: notes what the input held that it did not claim.
    virtual void finish() {}
};
} // namespace oxbloom::render
