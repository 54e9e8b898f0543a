// Where a WAV (RIFF or RF64) or AIFF file keeps its sample frames, found by walking its chunks,
// so the frames a header claims can be checked against the bytes the file holds.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace oxbloom::render
{
struct PcmDataChunk
{
    juce::int64 offset = 0;        // of the first frame in the file
    juce::int64 claimedFrames = 0; // WAV: the data chunk's size; AIFF: COMM's frame count
    juce::int64 chunkFrames = 0;   // the frames the data chunk's own size leaves room for
};

// Reads the chunks of a WAV, RF64 or AIFF stream whose frames take `bytesPerFrame` bytes;
// nullopt when they do not lead to the sample data.
std::optional<PcmDataChunk> findPcmDataChunk(juce::InputStream& input, int bytesPerFrame);
} // namespace oxbloom::render
