// Reading and writing WAV, AIFF and FLAC through JUCE's audio formats, and the signal sources a
// render reads from: an audio file or a buffer held in memory (the built-in demo).
#pragma once

#include "NonFiniteSamples.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace oxbloom::render
{
class AudioFiles
{
public:
    AudioFiles();

    // Opens a file for reading; throws RenderError when it is missing or not WAV, AIFF or FLAC.
    // The reader's length is what the file holds, which may be less than its header claims.
    std::unique_ptr<juce::AudioFormatReader> openReader(const juce::File& file);

    // The format that writes files with this name's extension; throws RenderError for others.
    juce::AudioFormat& formatFor(const juce::File& file);

    // A writer on `stream` at the source's rate and channel count. The bit depth is the source's
    // when the format can store it, else the deepest the format offers.
    std::unique_ptr<juce::AudioFormatWriter>
    createWriter(juce::AudioFormat& format, std::unique_ptr<juce::OutputStream> stream,
                 double sampleRate, int numChannels, int sourceBitsPerSample);

    // Reads a whole file into memory, NaN and infinite samples as silence; throws RenderError
    // when it cannot.
    juce::AudioBuffer<float> readAll(const juce::File& file, double& sampleRate);

private:
    juce::AudioFormatManager formats;
};

// Where the samples of a render come from.
class SignalSource
{
public:
    virtual ~SignalSource() = default;

    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 lengthInSamples = 0;
    int bitsPerSample = 24;
    juce::String description;
    NonFiniteSamples nonFinite; // input samples read as silence

    // Fills the first `numSamples` of `destination`, from `start` on, with silence past the end
    // and in place of NaN and infinite samples.
    virtual void read(juce::AudioBuffer<float>& destination, juce::int64 start, int numSamples) = 0;
};

std::unique_ptr<SignalSource> fileSource(std::unique_ptr<juce::AudioFormatReader> reader,
                                         const juce::File& file);
std::unique_ptr<SignalSource> bufferSource(juce::AudioBuffer<float> buffer, double sampleRate,
                                           int bitsPerSample, const juce::String& description);
} // namespace oxbloom::render
