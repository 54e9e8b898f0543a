// Short-time spectra for the demo picture: Hann-windowed frames through juce::dsp::FFT, in
// decibels relative to a full-scale sine.
#pragma once

#include <cstddef>
#include <vector>

namespace oxbloom::render
{
struct Spectrogram
{
    int numFrames = 0;
    int numBins = 0; // fftSize / 2 + 1
    double binHz = 0.0;
    std::vector<float> decibels; // frame-major: decibels[frame * numBins + bin]

    float at(int frame, int bin) const
    {
        return decibels[static_cast<size_t>(frame * numBins + bin)];
    }
};

// `numFrames` frames of 2^fftOrder samples, centred at evenly spaced times across the signal.
Spectrogram computeSpectrogram(const std::vector<float>& signal, double sampleRate, int fftOrder,
                               int numFrames);
} // namespace oxbloom::render
