#include "AudioFiles.h"

#include "Notes.h"
#include "ReaderMessages.h"
#include "RenderError.h"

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

class FileSource final : public SignalSource
{
public:
    FileSource(SndfileHandle handle, const SF_INFO& info, const juce::File& input)
        : file(std::move(handle))
        , claimed(claimedFrames(file.get(), info))
        , notesShortfall(headerStatesLength(info.format))
        , path(input)
    {
        sampleRate = info.samplerate;
        numChannels = info.channels;
        lengthInSamples = info.frames;
        bitsPerSample = bitsOf(info.format);
        description = input.getFileName();
        interleaved.resize(static_cast<size_t>(chunkFrames * numChannels));
    }

    int read(juce::AudioBuffer<float>& destination) override
    {
        const int wanted = destination.getNumSamples();
        int done = 0;
        while (done < wanted)
        {
            const auto frames = sf_readf_float(file.get(), interleaved.data(),
                                               juce::jmin(chunkFrames, wanted - done));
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
        if (notesShortfall && position < claimed)
            printNote("input " + quoted(path) + " claims " + std::to_string(claimed)
                      + " samples but holds " + std::to_string(position) + "; reading those "
                      + std::to_string(position));
    }

private:
    SndfileHandle file;
    juce::int64 claimed = 0;
    bool notesShortfall = true;
    juce::File path;
    juce::int64 position = 0;
    std::vector<float> interleaved;
};

// An input libsndfile refuses but one of JUCE's readers takes (a WAV with two 'data' chunks, say).
class JuceReaderSource final : public SignalSource
{
public:
    JuceReaderSource(std::unique_ptr<juce::AudioFormatReader> formatReader, const juce::File& input)
        : reader(std::move(formatReader))
    {
        sampleRate = reader->sampleRate;
        numChannels = static_cast<int>(reader->numChannels);
        lengthInSamples = reader->lengthInSamples;
        bitsPerSample = static_cast<int>(reader->bitsPerSample);
        description = input.getFileName();
    }

    int read(juce::AudioBuffer<float>& destination) override
    {
        const auto wanted = static_cast<int>(
            juce::jlimit<juce::int64>(0, destination.getNumSamples(), lengthInSamples - position));
        if (wanted == 0 || !reader->read(&destination, 0, wanted, position, true, true))
            return 0;
        nonFinite.silence(destination, wanted, position);
        position += wanted;
        return wanted;
    }

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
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
// JUCE's WAV, AIFF or FLAC reader on a file libsndfile refuses; nothing unless the reader finds
// samples of a size it decodes.
std::unique_ptr<juce::AudioFormatReader> openWithJuce(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    formats.registerFormat(new juce::FlacAudioFormat(), false);
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return nullptr;

    switch (reader->bitsPerSample)
    {
    case 8:
    case 16:
    case 24:
    case 32:
        return reader;
    default:
        return nullptr;
    }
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

    SF_INFO info{};
    SndfileHandle handle(sf_open(file.getFullPathName().toRawUTF8(), SFM_READ, &info));
    if (handle == nullptr)
    {
        const auto reason = plainReaderMessage(sf_strerror(nullptr));
        auto reader = openWithJuce(file);
        if (reader == nullptr)
            throw RenderError("input " + path + " is not a readable audio file (" + reason + ")");

        checkShape(path, static_cast<int>(reader->numChannels), reader->sampleRate);
        printNote("input " + path + " is not a file libsndfile reads (" + reason
                  + "); read with JUCE's reader instead (" + reader->getFormatName().toStdString()
                  + ")");
        return std::make_unique<JuceReaderSource>(std::move(reader), file);
    }

    checkShape(path, info.channels, info.samplerate);
    return std::make_unique<FileSource>(std::move(handle), info, file);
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

OutputFormats::OutputFormats()
{
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    formats.registerFormat(new juce::FlacAudioFormat(), false);
}

juce::AudioFormat& OutputFormats::formatFor(const juce::File& file)
{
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
} // namespace oxbloom::render
