// The audio chain in High quality, one chunk at a time, in the order of Standard's (BasicChain.h):
// input gain, noise bed, track/noise mix, drive and clipper, mono, Mix, output gain, output level.
// It differs where Standard is heard to fall short: the drive and clipper run oversampled without
// aliasing (OversampledDrive.h), the noise bed runs in real time (NoiseBed.h), and every control
// moves in a 20 ms ramp, bypass included, so nothing steps the waveform. Mono comes after the
// clipper here, which gives the same result (both act sample by sample alike on each channel).
//
// Its latency is the drive's; a bypassed chain plays the input delayed by it, in time with the
// rest of the mix.
#pragma once

#include "processor/ChainSettings.h"
#include "processor/NoiseBed.h"
#include "processor/OutputLevel.h"
#include "processor/OversampledDrive.h"
#include "processor/Ramp.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace oxbloom
{
class HighChain
{
public:
    void prepare(const juce::dsp::ProcessSpec& spec, const ChainSettings& settings);

    // Clears every filter, delay and ramp: the next chunk starts at `settings` at once, as after
    // preparation. The output level carries on.
    void reset(const ChainSettings& settings, bool bypassed);

    // Processes one chunk in place: at most the prepared length and channels.
    void process(juce::AudioBuffer<float>& buffer, const ChainSettings& settings, bool bypassed);

    int getLatencySamples() const { return drive.getLatencySamples(); }

    OutputLevel& getOutputLevel() { return outputLevel; }
    float getOutputLevelDecibels() const { return outputLevel.getDecibels(); }

private:
    static constexpr double gainRampSeconds = 0.02;

    void setTargets(const ChainSettings& settings, bool bypassed);
    void mixNoiseIntoTrack(juce::AudioBuffer<float>& buffer);
    void applyMono(juce::AudioBuffer<float>& buffer);
    void applyMix(juce::AudioBuffer<float>& buffer);
    void applyBypass(juce::AudioBuffer<float>& buffer);

    juce::dsp::ProcessSpec spec{};
    juce::dsp::Gain<float> inputGain, outputGain;
    NoiseBed noiseBed;
    juce::AudioBuffer<float> noise;
    OversampledDrive drive;
    Ramp age, track, mono, clip, mix, bypass;
    std::vector<std::vector<float>> input; // each channel's input as it came: latency, then block
    OutputLevel outputLevel;
};
} // namespace oxbloom
