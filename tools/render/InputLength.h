// How many sample frames an input file really holds. A header may claim more than the file
// has (an interrupted recording, or a stream that wrote a placeholder size), and JUCE's
// readers believe the header and return silence past the real end.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace oxbloom::render
{
struct InputLength
{
    juce::int64 claimed = 0; // what the header says
    juce::int64 held = 0;    // what the file holds, never more than the claim
};

// Measures `file`, which `reader` has opened, without reading more of it than is there: PCM
// from the data's offset and the file's size, FLAC by decoding its frames.
InputLength measureInput(const juce::File& file, const juce::AudioFormatReader& reader);
} // namespace oxbloom::render
