// Inputs libsndfile refuses but one of JUCE's WAV, AIFF or FLAC readers takes (a WAV with two
// 'data' chunks, say). JUCE's readers believe the length a header claims and read silence past
// the file's end, so the reading stops where the file's samples do: for WAV and AIFF at the last
// whole frame the file holds (JUCE maps the file and says which frames it covers); for FLAC's
// coded frames at the first block of pure silence once every byte of the file has been read. A
// header that claims more frames than were read is noted after the last read (finish()).
#pragma once

#include "SignalSource.h"

#include <memory>
#include <string>

namespace oxbloom::render
{
// The input libsndfile refused (for `refusal`, in the user's words) as one of JUCE's readers
// reads it, with a note saying so. Throws RenderError when none of them reads it, when it has a
// shape the renderer refuses (checkShape()) or when it holds no audio.
std::unique_ptr<SignalSource> openWithJuce(const juce::File& file, const std::string& refusal);
} // namespace oxbloom::render
