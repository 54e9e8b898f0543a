// The noise bed in real time, for High quality: the generator (NoiseGenerator.h) makes it in
// chunks of a fixed length, taken apart, and each block takes the samples it covers, so the
// crackle and the LFO run at the same pace whatever the host's block sizes, and cost what the
// delivered samples cost. The hiss and dust volumes and the LFO's depth are ramped sample by
// sample; Movement applies from the next chunk.
#pragma once

#include "processor/NoiseGenerator.h"
#include "processor/Ramp.h"

namespace oxbloom
{
class NoiseBed
{
public:
    // 512 samples: the LFO picks a new rate at the pace it does in a host's 512-sample blocks.
    static constexpr int chunkLength = 512;

    void prepare(const juce::dsp::ProcessSpec& spec);

    // The volumes and Movement of the blocks to come, ramped from where they are.
    void setSettings(const NoiseSettings& settings);

    // At the settings at once, the next block starting a new chunk.
    void reset(const NoiseSettings& settings);

    // Overwrites the first `n` samples of every channel of `noise` (at most the prepared block).
    void render(juce::AudioBuffer<float>& noise, int n);

private:
    void renderRun(juce::AudioBuffer<float>& noise, int start, int n);

    NoiseGenerator generator;
    NoiseParts parts;
    NoiseSettings current;
    int position = chunkLength; // within the chunk; a new chunk is made when it reaches the end
    Ramp hissGain, dustGain, swayDepth;
};
} // namespace oxbloom
