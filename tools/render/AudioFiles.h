// Audio files in and out. Inputs are read through libsndfile: WAV (with WAVE_FORMAT_EXTENSIBLE,
// RF64 and W64), AIFF and AIFF-C, FLAC, CAF, Ogg Vorbis, Opus and MP3 (not on Windows, whose
// libsndfile is built without it); a WAV, AIFF or FLAC file libsndfile refuses goes to JUCE's
// readers before it is given up. Whichever reads it, no more is read than the file holds.
// Outputs are written through JUCE's WAV, AIFF and FLAC writers. The signal a render reads from
// is an input file or a buffer held in memory (the built-in demo).
#pragma once

#include "NonFiniteSamples.h"
#include "OutputFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace oxbloom::render
{
// The plug-in takes mono and stereo; an input with more channels is refused before any of its
// samples are read.
constexpr int largestChannelCount = 2;

// Where the samples of a render come from.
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

// Opens an input through libsndfile or, where libsndfile refuses it, through JUCE's WAV, AIFF or
// FLAC reader (with a note); throws RenderError when it is missing, not an audio file either
// reads, has more channels than the plug-in takes, or an impossible rate. A header that claims
// more frames than the file holds is noted after the last read (finish()).
std::unique_ptr<SignalSource> openInput(const juce::File& file);

std::unique_ptr<SignalSource> bufferSource(juce::AudioBuffer<float> buffer, double sampleRate,
                                           int bitsPerSample, const juce::String& description);

// Reads a whole input into memory, NaN and infinite samples as silence; throws RenderError.
juce::AudioBuffer<float> readAll(const juce::File& file, double& sampleRate);
} // namespace oxbloom::render
