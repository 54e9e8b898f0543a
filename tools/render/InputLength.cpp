/*
 * Measures an input by the route its reader's format name selects. WAV and AIFF go through
 * measurePcm(), which walks the chunks and checks their claims against the file's size; FLAC goes
 * to measureFlac(); for other formats the reader's length serves as both figures.
 */
#include "InputLength.h"

#include "FlacLength.h"
#include "PcmDataChunk.h"

namespace oxbloom::render
{
namespace
{
InputLength measurePcm(const juce::File& file, const juce::AudioFormatReader& reader)
{
    const auto bytesPerFrame = static_cast<int>(reader.numChannels * reader.bitsPerSample / 8);
    const auto fileSize = file.getSize();
    juce::FileInputStream input(file);
    const auto chunk = input.openedOk() ? findPcmDataChunk(input, bytesPerFrame) : std::nullopt;

    // Without its chunks found the file is still never taken to hold more frames than bytes.
    if (!chunk.has_value())
    {
        // A mono 4-bit reader gives bytesPerFrame 0, so the divisor is raised to 1.
        const auto claimed = juce::jmax<juce::int64>(0, reader.lengthInSamples);
        return { claimed, juce::jmin(claimed, fileSize / juce::jmax(1, bytesPerFrame)) };
    }

    // findPcmDataChunk() finds nothing when bytesPerFrame is 0, so this division is sound. With
    // data at byte 44, a 1046-byte file and 4-byte frames, 1002 / 4 gives 250 whole frames.
    const auto present = juce::jmax<juce::int64>(0, fileSize - chunk->offset) / bytesPerFrame;
    return { chunk->claimedFrames, juce::jmin(chunk->claimedFrames, chunk->chunkFrames, present) };
}
} // namespace

InputLength measureInput(const juce::File& file, const juce::AudioFormatReader& reader)
{
    const auto format = reader.getFormatName();
    if (format == juce::WavAudioFormat().getFormatName()
        || format == juce::AiffAudioFormat().getFormatName())
        return measurePcm(file, reader);
    if (format == juce::FlacAudioFormat().getFormatName())
        return measureFlac(file, reader.lengthInSamples);
    return { reader.lengthInSamples, reader.lengthInSamples };
}
} // namespace oxbloom::render
