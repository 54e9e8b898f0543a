// Helpers for tests that run audio through the processor in-process.
#pragma once

#include "support/ProcessorFixture.h"

#include <vector>

namespace oxbloom::test
{
// Prepares the processor as a host does: rate and block size first, then prepareToPlay.
inline void prepare(TessalyoxbloomAudioProcessor& processor, double rate, int blockSize)
{
    processor.setRateAndBufferSizeDetails(rate, blockSize);
    processor.prepareToPlay(rate, blockSize);
}

inline void processBlock(TessalyoxbloomAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
}

// Settings under which the chain is linear (Age 0, no clipper) and the noise bed is quietest.
inline void setQuietLinear(TessalyoxbloomAudioProcessor& processor)
{
    setPlain(processor, ids::age, 0.0f);
    setPlain(processor, ids::hissVolume, -30.0f);
    setPlain(processor, ids::dustVolume, -30.0f);
    setPlain(processor, ids::clip, 0.0f);
}

using Signal = std::function<float(int channel, int index)>;

inline Signal silence()
{
    return [](int, int) { return 0.0f; };
}

inline Signal sine(double frequency, double rate, float amplitude)
{
    return [=](int, int i)
    {
        return amplitude
               * static_cast<float>(
                   std::sin(juce::MathConstants<double>::twoPi * frequency * i / rate));
    };
}

inline Signal constant(float value)
{
    return [=](int, int) { return value; };
}

// Runs `total` samples of a signal through in blocks, returning each channel's output.
inline std::vector<std::vector<float>> run(TessalyoxbloomAudioProcessor& processor,
                                           const Signal& signal, int total, int blockSize,
                                           int numChannels = 2)
{
    std::vector<std::vector<float>> out(static_cast<size_t>(numChannels));
    juce::AudioBuffer<float> buffer(numChannels, blockSize);

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min(blockSize, total - start);
        buffer.setSize(numChannels, n, false, false, true);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample(c, i, signal(c, start + i));

        processBlock(processor, buffer);

        for (int c = 0; c < numChannels; ++c)
            out[static_cast<size_t>(c)].insert(out[static_cast<size_t>(c)].end(),
                                               buffer.getReadPointer(c),
                                               buffer.getReadPointer(c) + n);
    }
    return out;
}

inline double rms(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min(to, x.size());
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

inline float peak(const std::vector<float>& x)
{
    float p = 0.0f;
    for (auto v : x)
        p = std::max(p, std::abs(v));
    return p;
}
} // namespace oxbloom::test
