// The "Age" drive and the clipper in High quality, free of aliasing. The model's band-pass runs at
// the host's rate, as in Standard; what it feeds the saturator is taken up to 32 times the rate
// (Oversampler.h), where the arctangent and the clipper run, and brought back down. The dry part
// of the mix, which nothing bends, never leaves the host's rate: it is only delayed by the round
// trip's latency, so at Age 0 the output is the input delayed, bit for bit, whatever the clipper
// does not cut.
//
// At the top rate the clipper sees the saturated band plus the dry part, upsampled too; it
// contributes the difference its cut makes. Where no sample of a stretch could reach the clip
// level (a bound from the largest dry sample and the saturator's ceiling) that difference is
// zero, and the dry part is not upsampled at all; likewise the saturator's band at Age 0. A path
// that starts again is first run over the host samples its filters remember, so the output is
// the same as if it had never stopped.
#pragma once

#include "processor/Oversampler.h"
#include "processor/Ramp.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace oxbloom
{
class OversampledDrive
{
public:
    void prepare(const juce::dsp::ProcessSpec& spec);

    // Clears every filter and delay, as after preparation.
    void reset();

    // The delay of the whole stage in host samples, the same for every setting.
    int getLatencySamples() const { return latency; }

    // Processes every channel of the buffer in place (at most the prepared channels and length):
    // `age` is Age, and `clip` how far the clipper is in (0 out, 1 in), sample by sample.
    void process(juce::AudioBuffer<float>& buffer, const Ramp& age, const Ramp& clip);

private:
    static constexpr int subBlock = 32; // host samples taken up and down at a time

    struct Amounts
    {
        float resonance = 0.0f, drive = 0.0f, dry = 0.0f, wet = 0.0f;
    };
    static Amounts amountsFor(float age);

    struct Channel
    {
        float s1 = 0.0f, s2 = 0.0f; // the band-pass state
        // The band times the drive gain, and the dry part: `history` host samples, then the block.
        std::vector<float> driven, dry;
        bool wetRunning = false, clipRunning = false;
        int quietSamples = 0; // how long the way down has had nothing but zeros
    };

    void runBandPass(juce::AudioBuffer<float>& buffer, const Ramp& age);
    void runTopRate(juce::AudioBuffer<float>& buffer, const Ramp& clip, int start, int n);
    void startAgain(int upSignal, const std::vector<float>& samples, int start);
    float largestDry(const Channel& channel, int start, int n) const;

    double sampleRate = 48000.0;
    float warpedCutoff = 0.0f;
    Oversampler oversampler;
    int factor = 1;
    int latency = 0;
    int history = 0;

    std::vector<Channel> channels;
    std::vector<float> wetGains; // per host sample of the block, never negative
    float lastAge = -1.0f;
    Amounts steady;

    std::vector<float> topDriven, topDry, topSum, back, primed, clipAmounts;
};
} // namespace oxbloom
