// The renderer's outputs: JUCE's WAV, AIFF and FLAC writers, chosen by the file name's
// extension, at the bit depth of the source where the format stores it.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace oxbloom::render
{
class OutputFormats
{
public:
    OutputFormats();

    // The format that writes files with this name's extension; throws RenderError for others.
    juce::AudioFormat& formatFor(const juce::File& file);

    // A writer on `stream` at the source's rate and channel count. The bit depth is the source's
    // when the format can store it, else the deepest the format offers.
    std::unique_ptr<juce::AudioFormatWriter>
    createWriter(juce::AudioFormat& format, std::unique_ptr<juce::OutputStream> stream,
                 double sampleRate, int numChannels, int sourceBitsPerSample);

private:
    juce::AudioFormatManager formats;
};
} // namespace oxbloom::render
