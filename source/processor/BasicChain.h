// The audio chain, one chunk at a time, in signal order: input gain, noise bed, track/noise mix,
// drive, mono, clipper, output gain, output level. It owns every stage and buffer, prepares
// them, and takes its settings as one snapshot per block. The noise generator and drive stage
// are parameters: the engine runs its own (Chain.h), the plain reference engine the ones it was
// first written with (bench/reference/), so both follow this one order of steps.
#pragma once

#include "processor/ChainSettings.h"
#include "processor/OutputLevel.h"
#include "processor/SafeClip.h"

#include <juce_dsp/juce_dsp.h>

namespace oxbloom
{
template <typename NoiseGeneratorType, typename DriveStageType>
class BasicChain
{
public:
    // Sizes every buffer and resets every filter for this rate, largest chunk and channel count.
    // Gains start at their current targets; the random sequence, the crackle ramp's position and
    // the LFO run on.
    void prepare(const juce::dsp::ProcessSpec& newSpec)
    {
        spec = newSpec;
        noiseGenerator.prepare(spec);

        for (auto* gain : { &inputGain, &outputGain })
        {
            gain->prepare(spec);
            gain->setRampDurationSeconds(gainRampSeconds);
        }

        noiseBuffer.setSize(static_cast<int>(spec.numChannels),
                            static_cast<int>(spec.maximumBlockSize), false, true, false);
        outputLevel.prepare(spec.sampleRate);
        driveStage.prepare(spec);
    }

    // New gain targets (ramped over 20 ms once prepared, at once before) and a new drive
    // resonance; the other settings are read as each chunk runs.
    void setSettings(const ChainSettings& newSettings)
    {
        settings = newSettings;
        inputGain.setGainDecibels(settings.inputGainDb);
        outputGain.setGainDecibels(settings.outputGainDb);
        driveStage.setAge(settings.age);
    }

    // Processes one chunk in place: at most the prepared length, at most the prepared channels.
    void process(juce::AudioBuffer<float>& buffer, const ChainSettings& blockSettings)
    {
        setSettings(blockSettings);

        applyGain(inputGain, buffer);
        noiseGenerator.generate(noiseBuffer, { settings.hissVolumeDb, settings.dustVolumeDb,
                                               settings.movement, spec.sampleRate });
        mixNoiseIntoTrack(buffer);
        driveStage.process(buffer);
        applyMono(buffer);
        applyClip(buffer);
        applyGain(outputGain, buffer);
        outputLevel.update(buffer);
    }

    float getOutputLevelDecibels() const { return outputLevel.getDecibels(); }
    OutputLevel& getOutputLevel() { return outputLevel; }

    const juce::dsp::ProcessSpec& getSpec() const { return spec; }
    const NoiseGeneratorType& getNoiseGenerator() const { return noiseGenerator; }
    const juce::AudioBuffer<float>& getNoiseBuffer() const { return noiseBuffer; }

private:
    static constexpr double gainRampSeconds = 0.02;

    static void applyGain(juce::dsp::Gain<float>& gain, juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block(buffer);
        gain.process(juce::dsp::ProcessContextReplacing<float>(block));
    }

    // Track on: the noise bed is added to the track. Track off: it replaces the track.
    void mixNoiseIntoTrack(juce::AudioBuffer<float>& buffer) const
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            if (settings.track)
                buffer.addFrom(channel, 0, noiseBuffer, channel, 0, buffer.getNumSamples());
            else
                buffer.copyFrom(channel, 0, noiseBuffer, channel, 0, buffer.getNumSamples());
        }
    }

    // Mono carries the second channel on both; with a single channel there is nothing to copy.
    void applyMono(juce::AudioBuffer<float>& buffer) const
    {
        if (settings.mono && buffer.getNumChannels() > 1)
            buffer.copyFrom(0, 0, buffer, 1, 0, buffer.getNumSamples());
    }

    void applyClip(juce::AudioBuffer<float>& buffer) const
    {
        if (!settings.clip)
            return;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer(channel);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                samples[i] = safeClip(samples[i]);
        }
    }

    juce::dsp::ProcessSpec spec{};
    ChainSettings settings;
    juce::dsp::Gain<float> inputGain;
    juce::dsp::Gain<float> outputGain;
    juce::AudioBuffer<float> noiseBuffer;
    NoiseGeneratorType noiseGenerator;
    DriveStageType driveStage;
    OutputLevel outputLevel;
};
} // namespace oxbloom
