// Audio files in and out, as the renderer's commands use them: an input opened as the source of
// a render (openInput) or read whole (readAll), the demo's buffer as a source (BufferSource.h)
// and the writers of the outputs (OutputFormats.h). An input is read through libsndfile
// (SndfileReader.h); a WAV, AIFF or FLAC file libsndfile refuses goes to JUCE's readers before it
// is given up (JuceFallbackReader.h). Whichever reads it, no more is read than the file holds.
#pragma once

#include "BufferSource.h"
#include "OutputFormats.h"
#include "SignalSource.h"

#include <memory>

namespace oxbloom::render
{
// Opens an input through libsndfile or, where libsndfile refuses it, through JUCE's WAV, AIFF or
// FLAC reader (with a note); throws RenderError when it is missing, not an audio file either
// reads, has more channels than the plug-in takes, or an impossible rate. A header that claims
// more frames than the file holds is noted after the last read (finish()).
std::unique_ptr<SignalSource> openInput(const juce::File& file);

// Reads a whole input into memory, NaN and infinite samples as silence; throws RenderError.
juce::AudioBuffer<float> readAll(const juce::File& file, double& sampleRate);
} // namespace oxbloom::render
