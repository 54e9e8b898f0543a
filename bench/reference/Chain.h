// The audio chain as the engine first ran it, built on the plain noise generator and drive
// stage in this folder. Kept unchanged as a baseline and an oracle.
// The audio chain, one chunk at a time, in signal order: input gain, noise bed, track/noise mix,
// drive, mono, clipper, output gain, output level. It owns every stage and buffer, prepares
// them, and takes its settings as one snapshot per block.
#pragma once

#include "processor/ChainSettings.h"
#include "processor/OutputLevel.h"
#include "reference/DriveStage.h"
#include "reference/NoiseGenerator.h"

#include <juce_dsp/juce_dsp.h>

namespace oxbloom::reference
{
class Chain
{
public:
    // Sizes every buffer and resets every filter for this rate, largest chunk and channel count.
    // Gains start at their current targets; the random sequence, the crackle ramp's position and
    // the LFO run on.
    void prepare(const juce::dsp::ProcessSpec& spec);

    // New gain targets (ramped over 20 ms once prepared, at once before) and a new drive
    // resonance; the other settings are read as each chunk runs.
    void setSettings(const ChainSettings& newSettings);

    // Processes one chunk in place: at most the prepared length, at most the prepared channels.
    void process(juce::AudioBuffer<float>& buffer, const ChainSettings& blockSettings);

    float getOutputLevelDecibels() const { return outputLevel.getDecibels(); }

    const juce::dsp::ProcessSpec& getSpec() const { return spec; }
    const NoiseGenerator& getNoiseGenerator() const { return noiseGenerator; }
    const juce::AudioBuffer<float>& getNoiseBuffer() const { return noiseBuffer; }

private:
    void mixNoiseIntoTrack(juce::AudioBuffer<float>& buffer) const;
    void applyMono(juce::AudioBuffer<float>& buffer) const;
    void applyClip(juce::AudioBuffer<float>& buffer) const;

    juce::dsp::ProcessSpec spec{};
    ChainSettings settings;
    juce::dsp::Gain<float> inputGain;
    juce::dsp::Gain<float> outputGain;
    juce::AudioBuffer<float> noiseBuffer;
    NoiseGenerator noiseGenerator;
    DriveStage driveStage;
    OutputLevel outputLevel;
};
} // namespace oxbloom::reference
