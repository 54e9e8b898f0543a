// libFuzzer target: arbitrary bytes as an input file of the renderer, opened and read as a render
// reads it, through libsndfile or JUCE's readers. Whatever is accepted yields finite samples,
// and, where the file holds plain frames, no more frames than its bytes could hold at the frame
// size it states; nothing crashes, hangs, reads outside its buffers or allocates beyond the
// limit the test sets (-malloc_limit_mb). Nothing but the renderer's own notes reaches standard
// error: a third-party library's messages would be printed to the user.
//
// OXBLOOM_WRITE_SEEDS=DIR writes a small file of every format the renderer reads into DIR.
#include "AudioFiles.h"
#include "FuzzerStart.h"
#include "RenderError.h"

#include <sanitizer/common_interface_defs.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Frames read at most from one input: more than any plain file of the fuzzer's size holds, so
// only coded data stops here.
constexpr juce::int64 mostFramesRead = 1 << 20;

// Standard error as it was before any capture, for the reason of a failure.
int realStandardError = -1;

// Stops the run with the property that failed: libFuzzer keeps the input that made it fail.
[[noreturn]] void fail(const char* why)
{
    if (realStandardError >= 0)
    {
        const std::string line = std::string("input fuzzer: ") + why + "\n";
        [[maybe_unused]] const auto written = write(realStandardError, line.data(), line.size());
    }
    __builtin_trap();
}

const juce::File& scratchFile()
{
    static const juce::TemporaryFile file(".input");
    return file.getFile();
}

// Standard error, written into a file while an input is opened and read.
class CapturedStandardError
{
public:
    CapturedStandardError()
        : file(std::tmpfile())
    {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        dup2(fileno(file), STDERR_FILENO);
    }

    ~CapturedStandardError()
    {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        std::fclose(file);
    }

    // Every line written so far.
    juce::StringArray lines()
    {
        std::fflush(stderr);
        std::rewind(file);
        juce::MemoryOutputStream text;
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.write(buffer, got);
        return juce::StringArray::fromLines(text.toString().trimEnd());
    }

private:
    std::FILE* file;
    int saved = -1;
};

void check(const std::uint8_t* data, size_t size)
{
    const auto& input = scratchFile();
    if (!input.replaceWithData(data, size))
        fail("cannot write the scratch file");

    CapturedStandardError captured;
    try
    {
        auto source = oxbloom::render::openInput(input);
        juce::AudioBuffer<float> block(source->numChannels, 4096);
        juce::int64 frames = 0;
        for (int got; frames < mostFramesRead && (got = source->read(block)) > 0; frames += got)
            for (int channel = 0; channel < source->numChannels; ++channel)
                for (int i = 0; i < got; ++i)
                    if (!std::isfinite(block.getSample(channel, i)))
                        fail("a sample read is not finite");
        source->finish();

        if (source->bytesPerFrame > 0
            && frames > static_cast<juce::int64>(size) / source->bytesPerFrame)
            fail("more frames read than the file holds");
    }
    catch (const oxbloom::render::RenderError& error)
    {
        const juce::String message(error.what());
        if (message.isEmpty() || message.containsChar('\n'))
            fail("an error is not one line");
    }
    for (const auto& line : captured.lines())
        if (line.isNotEmpty() && !line.startsWith("oxbloom-render: note: "))
            fail("something else wrote to standard error");
}

// A second of a few tones, short enough that every coded format keeps it small.
void writeSeed(const juce::File& file, int format, int channels)
{
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = channels;
    info.format = format;
    SNDFILE* out = sf_open(file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    if (out == nullptr)
        return;
    std::vector<float> frames(static_cast<size_t>(400 * channels));
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    sf_writef_float(out, frames.data(), 400);
    sf_close(out);
}

void writeSeeds(const juce::File& folder)
{
    folder.createDirectory();
    struct Seed
    {
        const char* name;
        int format;
    };
    const Seed seeds[] = {
        { "pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 },
        { "float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT },
        { "pcm24.wavex", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24 },
        { "pcm16.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16 },
        { "pcm16.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16 },
        { "pcm16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16 },
        { "float.aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT },
        { "pcm8.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_S8 },
        { "pcm16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16 },
        { "vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS },
        { "opus.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS },
        { "layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III },
    };
    for (const auto& seed : seeds)
        for (const int channels : { 1, 2 })
            writeSeed(folder.getChildFile(juce::String(channels) + "-" + seed.name), seed.format,
                      channels);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Sanitizer reports go to the terminal even while an input's standard error is captured.
    realStandardError = dup(STDERR_FILENO);
    __sanitizer_set_report_fd(
        reinterpret_cast<void*>(static_cast<std::intptr_t>(realStandardError)));
    oxbloom::test::startFuzzing(writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    check(data, size);
    return 0;
}
