/*
 * Cuts a signal into overlapping or spaced frames, one per output column, and turns each into a
 * row of decibel values in the returned spectrogram. The window is first applied to a frame of
 * ones to find the scale, then the same buffer is reused for the audio. Each pass clears it,
 * copies samples, windows them, transforms in place and stores the result, in that order.
 */
#include "Spectrum.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace oxbloom::render
{
namespace
{
// Lowest value stored, so silence gives a finite number instead of minus infinity.
constexpr float floorDecibels = -140.0f;
} // namespace

Spectrogram computeSpectrogram(const std::vector<float>& signal, double sampleRate, int fftOrder,
                               int numFrames)
{
    const int size = 1 << fftOrder;
    Spectrogram result;
    result.numFrames = std::max(0, numFrames);
    result.numBins = size / 2 + 1;
    result.binHz = sampleRate / static_cast<double>(size);
    result.decibels.assign(static_cast<size_t>(result.numFrames * result.numBins), floorDecibels);

    juce::dsp::FFT fft(fftOrder);
    juce::dsp::WindowingFunction<float> window(static_cast<size_t>(size),
                                               juce::dsp::WindowingFunction<float>::hann, false);

    // A full-scale sine then reads 0 dB in its bin.
    std::vector<float> frame(static_cast<size_t>(2 * size), 1.0f);
    window.multiplyWithWindowingTable(frame.data(), static_cast<size_t>(size));
    double windowSum = 0.0;
    for (int i = 0; i < size; ++i)
        windowSum += frame[static_cast<size_t>(i)];
    // A sine of amplitude A centred on a bin gives a magnitude of A * windowSum / 2, so this
    // factor returns A: 0.5 reads about -6 dB. The first and last bins have no mirrored half, so a
    // constant signal of 1.0 reads about +6 dB.
    const double scale = 2.0 / windowSum;

    const auto length = static_cast<long long>(signal.size());
    for (int f = 0; f < result.numFrames; ++f)
    {
        // The middle of the f-th equal slice: 1000 samples in 4 frames give 125, 375, 625 and 875.
        const double centre = (f + 0.5) * static_cast<double>(length) / result.numFrames;
        const auto first = static_cast<long long>(centre) - size / 2;
        // The transform leaves its output here. Clearing it makes samples outside the signal count
        // as silence: centre 125 with size 256 starts at -3, so three zeros come first.
        std::fill(frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < size; ++i)
        {
            const long long index = first + i;
            if (index >= 0 && index < length)
                frame[static_cast<size_t>(i)] = signal[static_cast<size_t>(index)];
        }

        window.multiplyWithWindowingTable(frame.data(), static_cast<size_t>(size));
        fft.performFrequencyOnlyForwardTransform(frame.data(), true);
        for (int bin = 0; bin < result.numBins; ++bin)
        {
            const double magnitude = frame[static_cast<size_t>(bin)] * scale;
            const double db = magnitude > 0.0 ? 20.0 * std::log10(magnitude) : floorDecibels;
            result.decibels[static_cast<size_t>(f * result.numBins + bin)] =
                static_cast<float>(std::max<double>(db, floorDecibels));
        }
    }
    return result;
}
} // namespace oxbloom::render
