#include "AudioFiles.h"

#include "Notes.h"
#include "QuietStandardError.h"
#include "ReaderMessages.h"
#include "RenderError.h"
#include "SndfileStream.h"

#include <sndfile.h>

#include <cmath>
#include <limits>
#include <vector>

namespace oxbloom::render
{
namespace
{
// Rates a file may declare; beyond them it is damaged, not unusual.
constexpr int lowestSampleRate = 1000;
constexpr int highestSampleRate = 768000;

// Frames read from libsndfile per call.
constexpr int chunkFrames = 4096;

struct SndfileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// Whether a file libsndfile refuses was meant as MPEG audio: named so, or opening with an ID3
// tag, which only MP3 files carry.
bool looksLikeMpeg(const juce::File& file)
{
    if (file.hasFileExtension("mp3;mp2;mp1;mpga"))
        return true;
    char start[3]{};
    juce::FileInputStream stream(file);
    return stream.openedOk() && stream.read(start, 3) == 3 && std::string(start, 3) == "ID3";
}

// The bit depth the output keeps: the input's for PCM and float data, 24 for coded data.
int bitsOf(int format)
{
    switch (format & SF_FORMAT_SUBMASK)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return 32;
    default:
        return 24;
    }
}

// Bytes per sample of uncompressed data; 0 for coded data.
int bytesOf(int format)
{
    switch (format & SF_FORMAT_SUBMASK)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 1;
    case SF_FORMAT_PCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

// The frames the header claims. libsndfile keeps to what the file holds and writes the claim it
// corrected into its log: "*** Frame count read from 'COMM' chunk (1000000) not equal ..." for
// AIFF, "data : 88200 (should be 40002)" for WAV.
juce::int64 claimedFrames(SNDFILE* file, const SF_INFO& info)
{
    std::vector<char> text(16384, '\0');
    sf_command(file, SFC_GET_LOG_INFO, text.data(), static_cast<int>(text.size()) - 1);
    const auto log = juce::String::fromUTF8(text.data());

    const auto comm =
        log.fromFirstOccurrenceOf("Frame count read from 'COMM' chunk (", false, false);
    if (comm.isNotEmpty())
        return juce::jmax<juce::int64>(info.frames, comm.getLargeIntValue());

    const int bytesPerFrame = info.channels * bytesOf(info.format);
    const auto data = log.fromFirstOccurrenceOf("\ndata : ", false, false)
                          .upToFirstOccurrenceOf("\n", false, false);
    if (bytesPerFrame > 0 && data.contains("(should be"))
        return juce::jmax<juce::int64>(info.frames, data.getLargeIntValue() / bytesPerFrame);

    return info.frames;
}

// Containers whose header states the length: a shortfall there is worth a note. Ogg and MP3
// lengths are libsndfile's estimate, not a claim.
bool headerStatesLength(int format)
{
    const auto container = format & SF_FORMAT_TYPEMASK;
    return container != SF_FORMAT_OGG && container != SF_FORMAT_MPEG;
}

// The note for an input whose header claims more frames than were read from it.
void noteShortfall(const juce::File& input, juce::int64 claimed, juce::int64 read)
{
    if (read < claimed)
        printNote("input " + quoted(input) + " claims " + std::to_string(claimed)
                  + " samples but holds " + std::to_string(read) + "; reading those "
                  + std::to_string(read));
}

class FileSource final : public SignalSource
{
public:
    FileSource(std::unique_ptr<SndfileStream> input, SndfileHandle handle, const SF_INFO& info,
               const juce::File& inputFile)
        : stream(std::move(input))
        , file(std::move(handle))
        , claimed(claimedFrames(file.get(), info))
        , notesShortfall(headerStatesLength(info.format))
        , path(inputFile)
    {
        sampleRate = info.samplerate;
        numChannels = info.channels;
        lengthInSamples = info.frames;
        bitsPerSample = bitsOf(info.format);
        // FLAC's subformat names the depth of its samples, not the size of its coded frames.
        if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_FLAC)
            bytesPerFrame = bytesOf(info.format) * info.channels;
        description = inputFile.getFileName();
        interleaved.resize(static_cast<size_t>(chunkFrames * numChannels));
    }

    int read(juce::AudioBuffer<float>& destination) override
    {
        const int wanted = destination.getNumSamples();
        int done = 0;
        while (done < wanted)
        {
            sf_count_t frames = 0;
            {
                QuietStandardError quiet;
                frames = sf_readf_float(file.get(), interleaved.data(),
                                        juce::jmin(chunkFrames, wanted - done));
            }
            if (frames <= 0)
                break;
            for (int channel = 0; channel < numChannels; ++channel)
            {
                auto* out = destination.getWritePointer(channel, done);
                for (sf_count_t i = 0; i < frames; ++i)
                    out[i] = interleaved[static_cast<size_t>(i * numChannels + channel)];
            }
            done += static_cast<int>(frames);
        }
        nonFinite.silence(destination, done, position);
        position += done;
        return done;
    }

    void finish() override
    {
        if (notesShortfall)
            noteShortfall(path, claimed, position);
    }

private:
    std::unique_ptr<SndfileStream> stream; // libsndfile reads through it: closed after the file
    SndfileHandle file;
    juce::int64 claimed = 0;
    bool notesShortfall = true;
    juce::File path;
    juce::int64 position = 0;
    std::vector<float> interleaved;
};

// An input libsndfile refuses but one of JUCE's readers takes (a WAV with two 'data' chunks, say).
// JUCE's readers believe the length a header claims and read silence past the file's end, so the
// reading stops where the file's samples do: for WAV and AIFF at the last whole frame the file
// holds (JUCE maps the file and says which frames it covers); for FLAC's coded frames at the first
// block of pure silence once every byte of the file has been read.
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

    int read(juce::AudioBuffer<float>& destination) override
    {
        const auto available = static_cast<int>(
            juce::jlimit<juce::int64>(0, destination.getNumSamples(), lengthInSamples - position));
        for (int channel = 0; channel < numChannels; ++channel)
            destination.copyFrom(channel, 0, buffer, channel, static_cast<int>(position),
                                 available);
        position += available;
        return available;
    }

private:
    juce::AudioBuffer<float> buffer;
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

JuceReader openWithJuce(const juce::File& file)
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

// Refuses a channel count the plug-in does not take and a rate no file can have.
void checkShape(const std::string& path, int channels, double rate)
{
    if (channels < 1 || channels > largestChannelCount)
        throw RenderError("input " + path + " has " + std::to_string(channels)
                          + " channels; Oxbloom takes mono or stereo audio");
    if (!(rate >= lowestSampleRate && rate <= highestSampleRate))
        throw RenderError("input " + path + " declares an impossible sample rate of "
                          + (std::isfinite(rate) && std::abs(rate) < 1.0e15
                                 ? std::to_string(std::llround(rate))
                                 : std::string("an unreadable number of"))
                          + " Hz");
}
} // namespace

std::unique_ptr<SignalSource> openInput(const juce::File& file)
{
    const auto path = quoted(file);
    if (!file.exists())
        throw RenderError("input " + path + " does not exist");
    if (file.isDirectory())
        throw RenderError("input " + path + " is a folder, not an audio file");
    if (!file.hasReadAccess())
        throw RenderError("input " + path + " cannot be read (permission denied)");

    auto stream = std::make_unique<SndfileStream>(file);
    if (!stream->openedOk())
        throw RenderError("input " + path + " cannot be read");

    SF_INFO info{};
    SndfileHandle handle;
    {
        QuietStandardError quiet;
        handle.reset(stream->open(info));
    }
    if (handle == nullptr)
    {
        const auto reason = looksLikeMpeg(file)
                                ? std::string("no MPEG audio frame could be decoded")
                                : plainReaderMessage(sf_strerror(nullptr));
        auto juceReader = openWithJuce(file);
        if (juceReader.reader == nullptr)
            throw RenderError("input " + path + " is not a readable audio file (" + reason + ")");

        auto& reader = *juceReader.reader;
        checkShape(path, static_cast<int>(reader.numChannels), reader.sampleRate);
        printNote("input " + path + " is not a file libsndfile reads (" + reason
                  + "); read with JUCE's reader instead (" + reader.getFormatName().toStdString()
                  + ")");
        if (juceReader.framesHeld <= 0)
            throw RenderError("input " + path + " holds no audio");
        return std::make_unique<JuceReaderSource>(
            std::move(juceReader.reader), juceReader.framesHeld, juceReader.bytesPerFrame, file);
    }

    checkShape(path, info.channels, info.samplerate);
    return std::make_unique<FileSource>(std::move(stream), std::move(handle), info, file);
}

std::unique_ptr<SignalSource> bufferSource(juce::AudioBuffer<float> buffer, double sampleRate,
                                           int bitsPerSample, const juce::String& description)
{
    return std::make_unique<BufferSource>(std::move(buffer), sampleRate, bitsPerSample,
                                          description);
}

juce::AudioBuffer<float> readAll(const juce::File& file, double& sampleRate)
{
    auto source = openInput(file);
    sampleRate = source->sampleRate;

    // Grown chunk by chunk: a header's claim is no reason to allocate.
    juce::AudioBuffer<float> all(source->numChannels, 0);
    juce::AudioBuffer<float> chunk(source->numChannels, chunkFrames);
    for (int got; (got = source->read(chunk)) > 0;)
    {
        const int length = all.getNumSamples();
        if (length > std::numeric_limits<int>::max() - got)
            throw RenderError("input " + quoted(file) + " is too long");
        all.setSize(source->numChannels, length + got, true, false, true);
        for (int channel = 0; channel < source->numChannels; ++channel)
            all.copyFrom(channel, length, chunk, channel, 0, got);
    }
    source->finish();

    if (source->nonFinite.count() > 0)
        printNote("input " + quoted(file) + " holds "
                  + source->nonFinite.describe(sampleRate).toStdString() + "; drawn as silence");
    return all;
}
} // namespace oxbloom::render
