#include "Spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace oxbloom::render
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr float floorDecibels = -140.0f;

// In-place iterative radix-2 FFT; data.size() must be a power of two.
void fft(std::vector<std::complex<double>>& data)
{
    const size_t n = data.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }

    for (size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = -2.0 * pi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t start = 0; start < n; start += length)
        {
            std::complex<double> twiddle(1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto even = data[start + k];
                const auto odd = data[start + k + length / 2] * twiddle;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                twiddle *= step;
            }
        }
    }
}
} // namespace

Spectrogram computeSpectrogram(const std::vector<float>& signal, double sampleRate, int fftOrder,
                               int numFrames)
{
    const size_t size = size_t{ 1 } << fftOrder;
    Spectrogram result;
    result.numFrames = std::max(0, numFrames);
    result.numBins = static_cast<int>(size / 2 + 1);
    result.binHz = sampleRate / static_cast<double>(size);
    result.decibels.assign(static_cast<size_t>(result.numFrames * result.numBins), floorDecibels);

    std::vector<double> window(size);
    double windowSum = 0.0;
    for (size_t i = 0; i < size; ++i)
    {
        window[i] =
            0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / static_cast<double>(size));
        windowSum += window[i];
    }

    // A full-scale sine then reads 0 dB in its bin.
    const double scale = 2.0 / windowSum;
    std::vector<std::complex<double>> frame(size);
    const double length = static_cast<double>(signal.size());

    for (int f = 0; f < result.numFrames; ++f)
    {
        const double centre = (f + 0.5) * length / result.numFrames;
        const auto first = static_cast<long long>(centre) - static_cast<long long>(size / 2);
        for (size_t i = 0; i < size; ++i)
        {
            const long long index = first + static_cast<long long>(i);
            const double sample = index >= 0 && index < static_cast<long long>(signal.size())
                                      ? signal[static_cast<size_t>(index)]
                                      : 0.0;
            frame[i] = { sample * window[i], 0.0 };
        }

        fft(frame);
        for (int bin = 0; bin < result.numBins; ++bin)
        {
            const double magnitude = std::abs(frame[static_cast<size_t>(bin)]) * scale;
            const double db = magnitude > 0.0 ? 20.0 * std::log10(magnitude) : floorDecibels;
            result.decibels[static_cast<size_t>(f * result.numBins + bin)] =
                static_cast<float>(std::max<double>(db, floorDecibels));
        }
    }
    return result;
}
} // namespace oxbloom::render
