#include "processor/Oversampler.h"

#include "processor/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace oxbloom
{
namespace
{
struct StageDesign
{
    int halfLength;
    double stopbandDb;
};

// The first stage's transition is narrow (the host's audio band against its mirror image); each
// later one has the octaves below it to spare, and needs few taps.
constexpr StageDesign stageDesigns[Oversampler::maxStages] = {
    { 32, 100.0 }, { 7, 95.0 }, { 5, 90.0 }, { 4, 80.0 }, { 3, 70.0 },
};

constexpr double topRateHz = 1.4e6;

double kaiserBetaFor(double stopbandDb)
{
    return 0.1102 * (stopbandDb - 8.7);
}

// Delay of stage `k` (1-based), up and down together, in samples of the top rate of `stages`.
int roundTripAtTopRate(int k, int stages)
{
    return (2 * stageDesigns[k - 1].halfLength - 1) << (stages - k + 1);
}

// sums[m] = sum_j taps[j] (later[m + j] + earlier[m - j]) for m from 0 to n, eight outputs at a
// time in registers, the taps in order. Reads and writes up to seven values past n.
void symmetricSums(const std::vector<float>& taps, const float* later, const float* earlier, int n,
                   float* sums)
{
    const auto zero = lanes::Float4::expand(0.0f);
    const int count = static_cast<int>(taps.size());
    for (int m = 0; m < n; m += 8)
    {
        auto low = zero, high = zero;
        for (int j = 0; j < count; ++j)
        {
            const auto tap = lanes::Float4::expand(taps[static_cast<size_t>(j)]);
            low = low + tap * (lanes::load(later + m + j) + lanes::load(earlier + m - j));
            high = high + tap * (lanes::load(later + m + j + 4) + lanes::load(earlier + m - j + 4));
        }
        lanes::store(sums + m, low);
        lanes::store(sums + m + 4, high);
    }
}

int filtersDelayAtTopRate(int stages)
{
    int total = 0;
    for (int k = 1; k <= stages; ++k)
        total += roundTripAtTopRate(k, stages);
    return total;
}
} // namespace

int Oversampler::stagesForRate(double sampleRate)
{
    int stages = 1;
    while (stages < maxStages && sampleRate * (1 << stages) < topRateHz)
        ++stages;
    return stages;
}

int Oversampler::latencyForStages(int stages)
{
    const int factor = 1 << stages;
    return (filtersDelayAtTopRate(stages) + factor - 1) / factor;
}

int Oversampler::paddingForStages(int stages)
{
    return latencyForStages(stages) * (1 << stages) - filtersDelayAtTopRate(stages);
}

void Oversampler::prepare(int stages, int maxBlock, int numUpSignals, int numDownSignals)
{
    prepareBuffers(stages, maxBlock, numUpSignals, numDownSignals);
    upPeakGain = static_cast<float>(measureUpPeakGain());
}

void Oversampler::prepareBuffers(int stages, int maxBlock, int numUpSignals, int numDownSignals)
{
    numStages = std::clamp(stages, 1, maxStages);
    maxBlockSize = std::max(1, maxBlock);

    cascade.clear();
    for (int k = 0; k < numStages; ++k)
    {
        Stage stage;
        stage.filter =
            designHalfband(stageDesigns[k].halfLength, kaiserBetaFor(stageDesigns[k].stopbandDb));
        // Interpolation doubles the taps: the zeros stuffed between the samples halve the level.
        for (const auto tap : stage.filter.taps)
            stage.doubledTaps.push_back(2.0f * tap);
        cascade.push_back(std::move(stage));
    }

    // Stage k's input is maxBlock * 2^k samples long.
    upSignals.assign(static_cast<size_t>(numUpSignals), {});
    for (auto& signal : upSignals)
    {
        signal.resize(static_cast<size_t>(numStages));
        for (int k = 0; k < numStages; ++k)
            signal[static_cast<size_t>(k)].line.assign(
                static_cast<size_t>(cascade[static_cast<size_t>(k)].filter.delay()
                                    + (maxBlockSize << k))
                    + slack,
                0.0f);
    }

    downSignals.assign(static_cast<size_t>(numDownSignals), {});
    for (auto& signal : downSignals)
    {
        signal.stages.resize(static_cast<size_t>(numStages));
        for (int k = 0; k < numStages; ++k)
        {
            const auto& filter = cascade[static_cast<size_t>(k)].filter;
            auto& history = signal.stages[static_cast<size_t>(k)];
            history.even.assign(static_cast<size_t>(filter.delay() + (maxBlockSize << k)) + slack,
                                0.0f);
            history.odd.assign(
                static_cast<size_t>(filter.halfLength() + (maxBlockSize << k)) + slack, 0.0f);
        }
        signal.padding.assign(
            static_cast<size_t>(paddingForStages(numStages) + (maxBlockSize << numStages)), 0.0f);
    }

    const auto largest = static_cast<size_t>(maxBlockSize << numStages) + slack;
    scratchA.assign(largest, 0.0f);
    scratchB.assign(largest, 0.0f);
    sums.assign(largest, 0.0f);

    // Each stage remembers 2K - 1 of its inputs, 2^(k - 1) of which make a host sample.
    double memory = 0.0;
    for (int k = 0; k < numStages; ++k)
        memory += cascade[static_cast<size_t>(k)].filter.delay() / static_cast<double>(1 << k);
    upMemory = static_cast<int>(std::ceil(memory)) + 1;
}

// The cascade's response to a unit impulse, taken apart into its phases at the top rate.
double Oversampler::measureUpPeakGain()
{
    Oversampler probe;
    probe.prepareBuffers(numStages, maxBlockSize, 1, 0);

    const int factor = getFactor();
    std::vector<double> phaseSums(static_cast<size_t>(factor), 0.0);
    std::vector<float> in(static_cast<size_t>(maxBlockSize), 0.0f), out(probe.scratchA.size());
    in[0] = 1.0f;
    for (int done = 0; done < upMemory + 1; done += maxBlockSize)
    {
        probe.up(0, in.data(), maxBlockSize, out.data());
        for (int i = 0; i < maxBlockSize * factor; ++i)
            phaseSums[static_cast<size_t>(i % factor)] += std::abs(out[static_cast<size_t>(i)]);
        in[0] = 0.0f;
    }
    return *std::max_element(phaseSums.begin(), phaseSums.end());
}

void Oversampler::resetUp(int signal)
{
    for (auto& history : upSignals[static_cast<size_t>(signal)])
        std::fill(history.line.begin(), history.line.end(), 0.0f);
}

void Oversampler::reset()
{
    for (auto& signal : upSignals)
        for (auto& history : signal)
            std::fill(history.line.begin(), history.line.end(), 0.0f);

    for (auto& signal : downSignals)
    {
        for (auto& history : signal.stages)
        {
            std::fill(history.even.begin(), history.even.end(), 0.0f);
            std::fill(history.odd.begin(), history.odd.end(), 0.0f);
        }
        std::fill(signal.padding.begin(), signal.padding.end(), 0.0f);
    }
}

// Interpolation by two. With the taps g and the half-length K, output 2m + 1 is input m - K + 1
// (the centre tap, doubled) and output 2m is 2 sum_j g_j (x[m - K + 1 + j] + x[m - K - j]).
void Oversampler::upStage(const Stage& stage, UpHistory& history, const float* in, int n,
                          float* out)
{
    const int halfLength = stage.filter.halfLength();
    const int kept = stage.filter.delay();
    float* line = history.line.data();
    std::memcpy(line + kept, in, sizeof(float) * static_cast<size_t>(n));

    const float* x = line + kept;
    float* acc = sums.data();
    symmetricSums(stage.doubledTaps, x - halfLength + 1, x - halfLength, n, acc);

    const float* centre = x - halfLength + 1;
    for (int m = 0; m < n; ++m)
    {
        out[2 * m] = acc[m];
        out[2 * m + 1] = centre[m];
    }

    std::memmove(line, line + n, sizeof(float) * static_cast<size_t>(kept));
}

// Decimation by two: output m is the centre tap's 1/2 times odd input 2m - 2K + 1, plus
// sum_j g_j (even inputs on either side), the two phases taken apart first.
void Oversampler::downStage(const Stage& stage, DownHistory& history, const float* in, int n,
                            float* out)
{
    const int halfLength = stage.filter.halfLength();
    const int keptEven = stage.filter.delay();
    const int keptOdd = halfLength;
    float* evenLine = history.even.data();
    float* oddLine = history.odd.data();
    for (int m = 0; m < n; ++m)
    {
        evenLine[keptEven + m] = in[2 * m];
        oddLine[keptOdd + m] = in[2 * m + 1];
    }

    const float* even = evenLine + keptEven;
    float* acc = sums.data();
    symmetricSums(stage.filter.taps, even - halfLength + 1, even - halfLength, n, acc);

    const float* centre = oddLine + keptOdd - halfLength;
    for (int m = 0; m < n; ++m)
        out[m] = acc[m] + 0.5f * centre[m];

    std::memmove(evenLine, evenLine + n, sizeof(float) * static_cast<size_t>(keptEven));
    std::memmove(oddLine, oddLine + n, sizeof(float) * static_cast<size_t>(keptOdd));
}

void Oversampler::up(int signal, const float* in, int n, float* out)
{
    auto& histories = upSignals[static_cast<size_t>(signal)];
    const float* from = in;
    int length = n;
    for (int k = 0; k < numStages; ++k)
    {
        float* to = k + 1 == numStages ? out : (k % 2 == 0 ? scratchA.data() : scratchB.data());
        upStage(cascade[static_cast<size_t>(k)], histories[static_cast<size_t>(k)], from, length,
                to);
        from = to;
        length *= 2;
    }
}

void Oversampler::down(int signal, const float* in, int n, float* out)
{
    auto& state = downSignals[static_cast<size_t>(signal)];

    // The top rate's rounding delay first.
    const int padding = paddingForStages(numStages);
    const int topLength = n << numStages;
    float* padded = state.padding.data();
    std::memcpy(padded + padding, in, sizeof(float) * static_cast<size_t>(topLength));

    const float* from = padded;
    int length = topLength / 2;
    for (int k = numStages - 1; k >= 0; --k)
    {
        float* to = k == 0 ? out : (k % 2 == 0 ? scratchA.data() : scratchB.data());
        downStage(cascade[static_cast<size_t>(k)], state.stages[static_cast<size_t>(k)], from,
                  length, to);
        from = to;
        length /= 2;
    }

    std::memmove(padded, padded + topLength, sizeof(float) * static_cast<size_t>(padding));
}
} // namespace oxbloom
