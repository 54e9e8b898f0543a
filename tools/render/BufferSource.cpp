// The source that reads a buffer in memory.
#include "BufferSource.h"

#include <utility>

namespace oxbloom::render
{
namespace
{
// Owns its samples and gives them out once, from start to end; there is no way back to the
// beginning.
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
        // Limits the copy to what is left: 1000 samples read in blocks of 512 give 512, then 488,
        // then 0, which tells the caller that the signal has ended.
        const auto available = static_cast<int>(
            juce::jlimit<juce::int64>(0, destination.getNumSamples(), lengthInSamples - position));
        // The destination needs at least numChannels channels. Its samples past `available` keep
        // their old contents.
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
} // namespace

std::unique_ptr<SignalSource> bufferSource(juce::AudioBuffer<float> buffer, double sampleRate,
                                           int bitsPerSample, const juce::String& description)
{
    // Moved along, so the samples are not copied again.
    return std::make_unique<BufferSource>(std::move(buffer), sampleRate, bitsPerSample,
                                          description);
}
} // namespace oxbloom::render
