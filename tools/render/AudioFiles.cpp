// Opening an input with the reader that takes it, and reading one whole.
#include "AudioFiles.h"

#include "JuceFallbackReader.h"
#include "Notes.h"
#include "RenderError.h"
#include "SndfileReader.h"

#include <limits>
#include <string>

namespace oxbloom::render
{
namespace
{
// Frames readAll() reads at a time. Where JUCE's FLAC reader stops depends on it (see
// JuceFallbackReader.h).
constexpr int framesPerRead = 4096;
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

    std::string refusal;
    if (auto source = openWithSndfile(file, refusal))
        return source;
    return openWithJuce(file, refusal);
}

juce::AudioBuffer<float> readAll(const juce::File& file, double& sampleRate)
{
    auto source = openInput(file);
    sampleRate = source->sampleRate;

    // Grown chunk by chunk: a header's claim is no reason to allocate.
    juce::AudioBuffer<float> all(source->numChannels, 0);
    juce::AudioBuffer<float> chunk(source->numChannels, framesPerRead);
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
