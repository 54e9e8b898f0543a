// What a spectrum analyser reads off a processed sine: the level of the fundamental and of each
// harmonic, and the strongest line in 20 Hz to 20 kHz that is no harmonic of it (aliasing). The
// tests hold High quality to these, and the aliasing table (bench/AliasingTable.cpp) prints them.
#pragma once

#include "processor/PluginProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <functional>
#include <vector>

namespace oxbloom::test
{
struct ToneReading
{
    double fundamentalDb = -300.0;    // dBFS
    double strongestOtherDb = -300.0; // relative to the fundamental
    double strongestOtherHz = 0.0;
    std::vector<double> harmonicsDb; // dBFS, harmonic 1 (the fundamental) first, below 20 kHz
};

// How a render is read: the analysis window, after the seconds the render settles for. The grid
// is read as a spectrum analyser would be, 2 seconds after 1; the tests read 1 second after a
// quarter, which resolves the same lines.
struct Analysis
{
    double settleSeconds = 1.0;
    double windowSeconds = 2.0;
};
constexpr Analysis quickAnalysis{ 0.25, 1.0 };

// The magnitude spectrum of a Blackman window over `samples`, zero-padded to a power of two;
// levels in dBFS (a sine of amplitude A reads 20 log10 A at its peak).
class Spectrum
{
public:
    Spectrum(const std::vector<float>& samples, double rate, Analysis analysis = {})
        : sampleRate(rate)
    {
        const auto start = static_cast<size_t>(analysis.settleSeconds * sampleRate);
        const auto length = static_cast<size_t>(analysis.windowSeconds * sampleRate);
        jassert(samples.size() >= start + length);

        int order = 1;
        while ((size_t{ 1 } << order) < length)
            ++order;
        size = size_t{ 1 } << order;
        magnitudes.assign(2 * size, 0.0f);
        for (size_t i = 0; i < length; ++i)
        {
            const double phase = juce::MathConstants<double>::twoPi * static_cast<double>(i)
                                 / static_cast<double>(length - 1);
            const double window = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
            windowSum += window;
            magnitudes[i] = static_cast<float>(samples[start + i] * window);
        }
        juce::dsp::FFT(order).performFrequencyOnlyForwardTransform(magnitudes.data(), true);
        binHz = sampleRate / static_cast<double>(size);
    }

    double levelAt(size_t bin) const
    {
        return 20.0 * std::log10(std::max(1e-30, 2.0 * magnitudes[bin] / windowSum));
    }

    // The highest level within `widthHz` of `hz`.
    double peakNear(double hz, double widthHz) const
    {
        const auto from = static_cast<size_t>(std::max(1.0, (hz - widthHz) / binHz));
        const auto to = std::min(size / 2, static_cast<size_t>((hz + widthHz) / binHz) + 1);
        double best = -300.0;
        for (size_t bin = from; bin < to; ++bin)
            best = std::max(best, levelAt(bin));
        return best;
    }

    double sampleRate;
    size_t size = 0;
    double binHz = 0.0, windowSum = 0.0;
    std::vector<float> magnitudes;
};

// Harmonics are read as the peak within 3 Hz of each multiple of `frequency`; everything within
// 25 Hz of one (the window's leakage) is left out of the other lines.
inline ToneReading readTone(const Spectrum& spectrum, double frequency)
{
    ToneReading reading;
    for (double harmonic = frequency; harmonic < std::min(20000.0, 0.5 * spectrum.sampleRate);
         harmonic += frequency)
        reading.harmonicsDb.push_back(spectrum.peakNear(harmonic, 3.0));
    reading.fundamentalDb = reading.harmonicsDb.front();

    const auto lowest = static_cast<size_t>(20.0 / spectrum.binHz);
    const auto highest = std::min(spectrum.size / 2, static_cast<size_t>(20000.0 / spectrum.binHz));
    for (size_t bin = lowest; bin <= highest; ++bin)
    {
        const double hz = static_cast<double>(bin) * spectrum.binHz;
        const double nearest = std::round(hz / frequency) * frequency;
        if (nearest > 0.0 && std::abs(hz - nearest) < 25.0)
            continue;
        const double relative = spectrum.levelAt(bin) - reading.fundamentalDb;
        if (relative > reading.strongestOtherDb)
        {
            reading.strongestOtherDb = relative;
            reading.strongestOtherHz = hz;
        }
    }
    return reading;
}

inline ToneReading readTone(const std::vector<float>& samples, double sampleRate, double frequency,
                            Analysis analysis = {})
{
    return readTone(Spectrum(samples, sampleRate, analysis), frequency);
}

// One row of the aliasing grid: a sine through the plug-in, the noise bed turned down.
struct ToneCase
{
    double sampleRate = 48000.0;
    double frequency = 997.0;
    double levelDb = -6.0; // dBFS
    float age = 30.0f;
    float inputDb = 0.0f;
    bool clip = true;
    bool high = false;
    Analysis analysis{};
};

// The analysis's length of `signal` (a function of the sample index) on both channels, times
// `polarity`,
// through the case's settings with Hiss and Dust at their minimum, in 512-sample blocks; channel
// 0 of the output.
inline std::vector<float> renderThrough(const ToneCase& c, const std::function<double(int)>& signal,
                                        float polarity)
{
    TessalyoxbloomAudioProcessor processor;
    const auto set = [&](const char* id, float value)
    {
        auto* parameter = processor.getValueTreeState().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    };
    set(ids::age, c.age);
    set(ids::input, c.inputDb);
    set(ids::clip, c.clip ? 1.0f : 0.0f);
    set(ids::hissVolume, -30.0f);
    set(ids::dustVolume, -30.0f);
    set(ids::quality, c.high ? 1.0f : 0.0f);

    constexpr int block = 512;
    processor.setRateAndBufferSizeDetails(c.sampleRate, block);
    processor.prepareToPlay(c.sampleRate, block);

    const auto total = static_cast<int>(
        (c.analysis.settleSeconds + c.analysis.windowSeconds) * c.sampleRate + 1.0);
    std::vector<float> out;
    out.reserve(static_cast<size_t>(total));
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += block)
    {
        const int n = std::min(block, total - start);
        buffer.setSize(2, n, false, false, true);
        for (int i = 0; i < n; ++i)
        {
            const auto x = static_cast<float>(polarity * signal(start + i));
            buffer.setSample(0, i, x);
            buffer.setSample(1, i, x);
        }
        processor.processBlock(buffer, midi);
        out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + n);
    }
    return out;
}

inline std::function<double(int)> toneOf(const ToneCase& c)
{
    const double amplitude = std::pow(10.0, c.levelDb / 20.0);
    const double step = juce::MathConstants<double>::twoPi * c.frequency / c.sampleRate;
    return [=](int i) { return amplitude * std::sin(step * i); };
}

inline std::vector<float> renderTone(const ToneCase& c, float polarity = 1.0f)
{
    return renderThrough(c, toneOf(c), polarity);
}

// The tone's output without the noise bed. The bed is the same whatever the input, and every step
// of the chain is odd (turning the input over turns its output over), so half the difference of
// the outputs for the tone and for the tone turned over is the output for the tone alone, but for
// terms in the square of the bed: far below anything measured here. Hiss and Dust at their
// minimum, through Age's drive, would otherwise lay a noise floor 80 to 95 dB under a tone in the
// top octaves, in Standard and High alike.
inline std::vector<float> renderAlone(const ToneCase& c, const std::function<double(int)>& signal)
{
    auto out = renderThrough(c, signal, 1.0f);
    const auto turnedOver = renderThrough(c, signal, -1.0f);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = 0.5f * (out[i] - turnedOver[i]);
    return out;
}

inline std::vector<float> renderToneAlone(const ToneCase& c)
{
    return renderAlone(c, toneOf(c));
}

// Whether the clipper cuts this tone: Standard without it goes to 0.97 or beyond once settled.
inline bool clipperCuts(ToneCase c)
{
    if (!c.clip)
        return false;
    c.clip = false;
    c.high = false;
    const auto out = renderTone(c);
    float peak = 0.0f;
    for (size_t i = static_cast<size_t>(c.analysis.settleSeconds * c.sampleRate); i < out.size();
         ++i)
        peak = std::max(peak, std::abs(out[i]));
    return peak >= 0.97f;
}
} // namespace oxbloom::test
