// Inputs read through libsndfile: WAV (with WAVE_FORMAT_EXTENSIBLE, RF64 and W64), AIFF and
// AIFF-C, FLAC, CAF, Ogg Vorbis, Opus and MP3 (not on Windows, whose libsndfile is built without
// it). No more is read than the file holds; a header that claims more frames than that is noted
// after the last read (finish()).
#pragma once

#include "SignalSource.h"

#include <memory>
#include <string>

namespace oxbloom::render
{
// The input as libsndfile reads it, or nullptr when libsndfile refuses it, with `refusal` set to
// why, in the user's words. Throws RenderError when the file cannot be read at all, or has a
// shape the renderer refuses (checkShape()).
std::unique_ptr<SignalSource> openWithSndfile(const juce::File& file, std::string& refusal);
} // namespace oxbloom::render
