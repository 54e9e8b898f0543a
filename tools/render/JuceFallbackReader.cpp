// Finding the JUCE reader that takes an input, and the source that reads its samples.
#include "JuceFallbackReader.h"

#include "InputShape.h"
#include "Notes.h"
#include "RenderError.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <utility>

namespace oxbloom::render
{
namespace
{
// Reads through the reader findJuceReader() took, up to the frames the file holds.
class JuceReaderSource final : public SignalSource
{
public:
    JuceReaderSource(std::unique_ptr<juce::AudioFormatReader> formatReader, juce::int64 framesHeld,
                     int frameBytes, const juce::File& input)
        : reader(std::move(formatReader))
        , claimed(reader->lengthInSamples)
        , path(input)
    {
        sampleRate = reader->sampleRate;
        numChannels = static_cast<int>(reader->numChannels);
        lengthInSamples = juce::jmin(claimed, framesHeld);
        bitsPerSample = static_cast<int>(reader->bitsPerSample);
        bytesPerFrame = frameBytes;
        description = input.getFileName();
    }

    int read(juce::AudioBuffer<float>& destination) override
    {
        const auto wanted = static_cast<int>(
            juce::jlimit<juce::int64>(0, destination.getNumSamples(), lengthInSamples - position));
        if (wanted == 0 || !reader->read(&destination, 0, wanted, position, true, true))
            return 0;
        if (bytesPerFrame == 0 && reader->input->isExhausted() && isSilent(destination, wanted))
        {
            lengthInSamples = position;
            return 0;
        }
        nonFinite.silence(destination, wanted, position);
        position += wanted;
        return wanted;
    }

    void finish() override { noteShortfall(path, claimed, position); }

private:
    static bool isSilent(const juce::AudioBuffer<float>& buffer, int numSamples)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            if (buffer.findMinMax(channel, 0, numSamples) != juce::Range<float>())
                return false;
        return true;
    }

    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 claimed = 0;
    juce::File path;
    juce::int64 position = 0;
};

// JUCE's WAV, AIFF or FLAC reader on a file libsndfile refuses, with the frames the file holds;
// nothing unless the reader finds samples of a size it decodes.
struct JuceReader
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 framesHeld = 0;
    int bytesPerFrame = 0; // 0 for FLAC's coded frames
};

JuceReader findJuceReader(const juce::File& file)
{
    const auto usable = [](const juce::AudioFormatReader* reader)
    {
        if (reader == nullptr || reader->lengthInSamples <= 0)
            return false;
        switch (reader->bitsPerSample)
        {
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
        }
    };

    // WAV and AIFF hold plain frames: mapping the file shows which of them it really holds. The
    // samples are read through the stream reader all the same: the mapped readers load samples in
    // place, misaligned where a chunk starts at an odd offset. The file is mapped only once the
    // stream reader accepts it: JUCE's AIFF reader leaves its byte order unset when a header's
    // rate is out of range, and its mapped reader copies it as is.
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    for (juce::AudioFormat* format :
         { static_cast<juce::AudioFormat*>(&wav), static_cast<juce::AudioFormat*>(&aiff) })
    {
        std::unique_ptr<juce::AudioFormatReader> reader(
            format->createReaderFor(new juce::FileInputStream(file), true));
        if (!usable(reader.get()))
            continue;
        std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped(
            format->createMemoryMappedReader(file));
        // A section that starts after the first frame means a header placed the samples before
        // the file's start (AIFF's offset is signed): the file holds none of them.
        const auto section = mapped != nullptr && mapped->mapEntireFile()
                                 ? mapped->getMappedSection()
                                 : juce::Range<juce::int64>();
        const auto held = section.getStart() == 0 ? section.getEnd() : 0;
        const auto frameBytes = static_cast<int>(reader->numChannels * reader->bitsPerSample / 8);
        return { std::move(reader), held, frameBytes };
    }

    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader(
        flac.createReaderFor(new juce::FileInputStream(file), true));
    if (!usable(reader.get()))
        return {};
    const auto held = reader->lengthInSamples;
    return { std::move(reader), held, 0 };
}
} // namespace

std::unique_ptr<SignalSource> openWithJuce(const juce::File& file, const std::string& refusal)
{
    const auto path = quoted(file);
    auto juceReader = findJuceReader(file);
    if (juceReader.reader == nullptr)
        throw RenderError("input " + path + " is not a readable audio file (" + refusal + ")");

    auto& reader = *juceReader.reader;
    checkShape(path, static_cast<int>(reader.numChannels), reader.sampleRate);
    printNote("input " + path + " is not a file libsndfile reads (" + refusal
              + "); read with JUCE's reader instead (" + reader.getFormatName().toStdString()
              + ")");
    if (juceReader.framesHeld <= 0)
        throw RenderError("input " + path + " holds no audio");
    return std::make_unique<JuceReaderSource>(std::move(juceReader.reader), juceReader.framesHeld,
                                              juceReader.bytesPerFrame, file);
}
} // namespace oxbloom::render
