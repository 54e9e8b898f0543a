// The output formats and the writers they create.
#include "OutputFormats.h"

#include "RenderError.h"

namespace oxbloom::render
{
OutputFormats::OutputFormats()
{
    // The manager owns the formats registered with it; the flag makes WAV its default.
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    formats.registerFormat(new juce::FlacAudioFormat(), false);
}

juce::AudioFormat& OutputFormats::formatFor(const juce::File& file)
{
    // The reference points into the manager, so it is valid only as long as this object.
    if (auto* format = formats.findFormatForFileExtension(file.getFileExtension()))
        return *format;

    throw RenderError("cannot write '" + file.getFileName().toStdString()
                      + "': the output name must end in .wav, .aiff, .aif or .flac");
}

std::unique_ptr<juce::AudioFormatWriter>
OutputFormats::createWriter(juce::AudioFormat& format, std::unique_ptr<juce::OutputStream> stream,
                            double sampleRate, int numChannels, int sourceBitsPerSample)
{
    const auto depths = format.getPossibleBitDepths();
    // JUCE lists depths in ascending order, so the last is the deepest: a 32-bit source written as
    // FLAC, which offers 16 and 24, gets 24 bits.
    const int bits = depths.contains(sourceBitsPerSample) ? sourceBitsPerSample : depths.getLast();

    auto* rawStream = stream.get();
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
        rawStream, sampleRate, static_cast<unsigned int>(numChannels), bits, {}, 0));
    // Without a writer the stream still belongs to the unique_ptr, which frees it when this
    // throws.
    if (writer == nullptr)
        throw RenderError(format.getFormatName().toStdString() + " cannot store "
                          + std::to_string(numChannels) + " channels at " + std::to_string(bits)
                          + " bits");

    // Ownership is given up only after the writer exists; releasing earlier would leak the stream
    // on failure, and not releasing would delete it twice.
    stream.release(); // the writer owns the stream now
    return writer;
}
} // namespace oxbloom::render
