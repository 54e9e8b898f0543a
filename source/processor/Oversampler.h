// Changes the rate of a few signals by a power of two, in stages of half-band filters (Halfband.h):
// up to 32 times the host's rate and back. Each signal keeps its own filter history, so blocks of
// any length join seamlessly, and the whole round trip delays the audio by a whole number of host
// samples (a short delay at the top rate makes up the fraction), which the host is told as the
// plug-in's latency.
//
// The loops run over time with the taps outside, so the compiler keeps four or eight outputs in
// one register; every output is the same sum in the same order on every machine.
#pragma once

#include "processor/Halfband.h"

#include <cstddef>
#include <vector>

namespace oxbloom
{
class Oversampler
{
public:
    static constexpr int maxStages = 5;

    // The number of stages (factor 2^stages) for a host rate: enough for about 1.4 MHz, at least
    // two and at most 32 times the rate.
    static int stagesForRate(double sampleRate);

    // The round trip's delay in host samples for that many stages.
    static int latencyForStages(int stages);

    // Sizes every buffer for up to `maxBlock` host samples per call and clears the histories.
    void prepare(int stages, int maxBlock, int numUpSignals, int numDownSignals);
    void reset();

    // Clears one upsampled signal's history. Running it over the last getUpMemory() host samples
    // then leaves it exactly as if it had never stopped.
    void resetUp(int signal);
    int getUpMemory() const { return upMemory; }

    // The most an upsampled sample can exceed the largest input sample it is made from (the sum
    // of the magnitudes of the cascade's taps in its worst phase): a bound that needs no
    // upsampling.
    float getUpPeakGain() const { return upPeakGain; }

    int getFactor() const { return 1 << numStages; }
    int getLatencySamples() const { return latencyForStages(numStages); }

    // `n` host samples of signal `signal` into getFactor() * n samples.
    void up(int signal, const float* in, int n, float* out);

    // getFactor() * n samples of signal `signal` into `n` host samples.
    void down(int signal, const float* in, int n, float* out);

private:
    struct UpHistory
    {
        std::vector<float> line; // the last 2K - 1 inputs, then the block's
    };

    struct DownHistory
    {
        std::vector<float> even, odd; // the inputs' two phases, each after its history
    };

    struct DownSignal
    {
        std::vector<DownHistory> stages;
        std::vector<float> padding; // the delay at the top rate that rounds the latency
    };

    struct Stage
    {
        Halfband filter;
        std::vector<float> doubledTaps; // for interpolation
    };

    // Room past the end of each buffer for the filters' eight-wide loads and stores.
    static constexpr size_t slack = 8;

    static int paddingForStages(int stages);

    void upStage(const Stage& stage, UpHistory& history, const float* in, int n, float* out);
    void downStage(const Stage& stage, DownHistory& history, const float* in, int n, float* out);

    void prepareBuffers(int stages, int maxBlock, int numUpSignals, int numDownSignals);
    double measureUpPeakGain();

    int numStages = 1;
    int maxBlockSize = 0;
    int upMemory = 0;
    float upPeakGain = 1.0f;
    std::vector<Stage> cascade; // stage 1 (the host rate to twice it) first
    std::vector<std::vector<UpHistory>> upSignals;
    std::vector<DownSignal> downSignals;
    std::vector<float> scratchA, scratchB, sums;
};
} // namespace oxbloom
