// Opening an input through libsndfile, and the source that reads its samples.
#include "SndfileReader.h"

#include "InputShape.h"
#include "Notes.h"
#include "QuietStandardError.h"
#include "ReaderMessages.h"
#include "RenderError.h"
#include "SndfileStream.h"

#include <sndfile.h>

#include <utility>
#include <vector>

namespace oxbloom::render
{
namespace
{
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

class SndfileSource final : public SignalSource
{
public:
    SndfileSource(std::unique_ptr<SndfileStream> input, SndfileHandle handle, const SF_INFO& info,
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
} // namespace

std::unique_ptr<SignalSource> openWithSndfile(const juce::File& file, std::string& refusal)
{
    auto stream = std::make_unique<SndfileStream>(file);
    if (!stream->openedOk())
        throw RenderError("input " + quoted(file) + " cannot be read");

    SF_INFO info{};
    SndfileHandle handle;
    {
        QuietStandardError quiet;
        handle.reset(stream->open(info));
    }
    if (handle == nullptr)
    {
        refusal = looksLikeMpeg(file) ? std::string("no MPEG audio frame could be decoded")
                                      : plainReaderMessage(sf_strerror(nullptr));
        return nullptr;
    }

    checkShape(quoted(file), info.channels, info.samplerate);
    return std::make_unique<SndfileSource>(std::move(stream), std::move(handle), info, file);
}
} // namespace oxbloom::render
