#include "AudioFiles.h"

#include "InputLength.h"
#include "Notes.h"
#include "RenderError.h"

namespace oxbloom::render
{
AudioFiles::AudioFiles()
{
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    formats.registerFormat(new juce::FlacAudioFormat(), false);
}

std::unique_ptr<juce::AudioFormatReader> AudioFiles::openReader(const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    if (!file.exists())
        throw RenderError("input '" + path + "' does not exist");
    if (file.isDirectory())
        throw RenderError("input '" + path + "' is a folder, not an audio file");
    if (!file.hasReadAccess())
        throw RenderError("input '" + path + "' cannot be read (permission denied)");

    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        throw RenderError("input '" + path + "' is not a readable WAV, AIFF or FLAC file");
    if (reader->sampleRate <= 0.0 || reader->numChannels == 0)
        throw RenderError("input '" + path + "' has no audio channels or no sample rate");

    // Reading stops where the file's samples end, whatever its header claims.
    const auto length = measureInput(file, *reader);
    if (length.held < length.claimed)
        printNote("input " + quoted(file) + " claims " + std::to_string(length.claimed)
                  + " samples but holds " + std::to_string(length.held) + "; reading those "
                  + std::to_string(length.held));
    reader->lengthInSamples = length.held;
    return reader;
}

juce::AudioFormat& AudioFiles::formatFor(const juce::File& file)
{
    if (auto* format = formats.findFormatForFileExtension(file.getFileExtension()))
        return *format;

    throw RenderError("cannot write '" + file.getFileName().toStdString()
                      + "': the output name must end in .wav, .aiff, .aif or .flac");
}

std::unique_ptr<juce::AudioFormatWriter>
AudioFiles::createWriter(juce::AudioFormat& format, std::unique_ptr<juce::OutputStream> stream,
                         double sampleRate, int numChannels, int sourceBitsPerSample)
{
    const auto depths = format.getPossibleBitDepths();
    const int bits = depths.contains(sourceBitsPerSample) ? sourceBitsPerSample : depths.getLast();

    auto* rawStream = stream.get();
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
        rawStream, sampleRate, static_cast<unsigned int>(numChannels), bits, {}, 0));
    if (writer == nullptr)
        throw RenderError(format.getFormatName().toStdString() + " cannot store "
                          + std::to_string(numChannels) + " channels at " + std::to_string(bits)
                          + " bits");

    stream.release(); // the writer owns the stream now
    return writer;
}

juce::AudioBuffer<float> AudioFiles::readAll(const juce::File& file, double& sampleRate)
{
    auto reader = openReader(file);
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        throw RenderError("input " + quoted(file) + " is too long");

    const auto length = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), length);
    reader->read(&buffer, 0, length, 0, true, true);
    sampleRate = reader->sampleRate;

    NonFiniteSamples nonFinite;
    nonFinite.silence(buffer, length, 0);
    if (nonFinite.count() > 0)
        printNote("input " + quoted(file) + " holds " + nonFinite.describe(sampleRate).toStdString()
                  + "; drawn as silence");
    return buffer;
}

namespace
{
class FileSource final : public SignalSource
{
public:
    FileSource(std::unique_ptr<juce::AudioFormatReader> r, const juce::File& file)
        : reader(std::move(r))
    {
        sampleRate = reader->sampleRate;
        numChannels = static_cast<int>(reader->numChannels);
        lengthInSamples = reader->lengthInSamples;
        bitsPerSample = static_cast<int>(reader->bitsPerSample);
        description = file.getFileName();
    }

    void read(juce::AudioBuffer<float>& destination, juce::int64 start, int numSamples) override
    {
        reader->read(&destination, 0, numSamples, start, true, true);
        nonFinite.silence(destination, numSamples, start);
    }

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
};

class BufferSource final : public SignalSource
{
public:
    BufferSource(juce::AudioBuffer<float> b, double rate, int bits, const juce::String& text)
        : buffer(std::move(b))
    {
        sampleRate = rate;
        numChannels = buffer.getNumChannels();
        lengthInSamples = buffer.getNumSamples();
        bitsPerSample = bits;
        description = text;
    }

    void read(juce::AudioBuffer<float>& destination, juce::int64 start, int numSamples) override
    {
        const auto available =
            static_cast<int>(juce::jlimit<juce::int64>(0, numSamples, lengthInSamples - start));
        for (int channel = 0; channel < numChannels; ++channel)
        {
            if (available > 0)
                destination.copyFrom(channel, 0, buffer, channel, static_cast<int>(start),
                                     available);
            destination.clear(channel, available, numSamples - available);
        }
    }

private:
    juce::AudioBuffer<float> buffer;
};
} // namespace

std::unique_ptr<SignalSource> fileSource(std::unique_ptr<juce::AudioFormatReader> reader,
                                         const juce::File& file)
{
    return std::make_unique<FileSource>(std::move(reader), file);
}

std::unique_ptr<SignalSource> bufferSource(juce::AudioBuffer<float> buffer, double sampleRate,
                                           int bitsPerSample, const juce::String& description)
{
    return std::make_unique<BufferSource>(std::move(buffer), sampleRate, bitsPerSample,
                                          description);
}
} // namespace oxbloom::render
