// The audio chain, one chunk at a time, in signal order: input gain, noise bed, track/noise mix,
// drive, mono, clipper, the Mix with the input as it came, output gain, output level. It owns every
// stage and buffer, prepares them, and takes its settings as one snapshot per block. The noise
// generator and drive stage are parameters: the engine runs its own (Chain.h), the plain reference
// engine the ones it was first written with (tests/reference/), so both follow this one order of
// steps.
#pragma once

#include "processor/ChainSettings.h"
#include "processor/OutputLevel.h"
#include "processor/Ramp.h"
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
        dryBuffer.setSize(static_cast<int>(spec.numChannels),
                          static_cast<int>(spec.maximumBlockSize), false, true, false);
        mix.prepare(spec.sampleRate, static_cast<int>(spec.maximumBlockSize));
        outputLevel.prepare(spec.sampleRate);
        driveStage.prepare(spec);
    }

    // New gain and Mix targets (ramped over 20 ms once prepared, at once before) and a new drive
    // resonance; the other settings are read as each chunk runs.
    void setSettings(const ChainSettings& newSettings)
    {
        settings = newSettings;
        inputGain.setGainDecibels(settings.inputGainDb);
        outputGain.setGainDecibels(settings.outputGainDb);
        mix.setTarget(settings.mixPercent * 0.01f);
        driveStage.setAge(settings.age);
    }

    // Processes one chunk in place: at most the prepared length, at most the prepared channels.
    void process(juce::AudioBuffer<float>& buffer, const ChainSettings& blockSettings)
    {
        setSettings(blockSettings);

        // The input as it came, for Mix, only while some of it is heard.
        const bool mixing = mix.isRamping() || mix.getTarget() != 1.0f;
        if (mixing)
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                dryBuffer.copyFrom(channel, 0, buffer, channel, 0, buffer.getNumSamples());
        mix.advance(buffer.getNumSamples());

        applyGain(inputGain, buffer);
        noiseGenerator.generate(noiseBuffer, { settings.hissVolumeDb, settings.dustVolumeDb,
                                               settings.movement, spec.sampleRate });
        mixNoiseIntoTrack(buffer);
        driveStage.process(buffer);
        applyMono(buffer);
        applyClip(buffer);
        if (mixing)
            applyMix(buffer);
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

    // Mix, linear: the chain times the amount plus the input as it came times the rest. At the
    // ends, one of the two alone, bit for bit.
    void applyMix(juce::AudioBuffer<float>& buffer) const
    {
        const int n = buffer.getNumSamples();
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            if (!mix.isMoving() && mix.at(0) == 0.0f)
            {
                buffer.copyFrom(channel, 0, dryBuffer, channel, 0, n);
                continue;
            }
            auto* samples = buffer.getWritePointer(channel);
            const auto* dry = dryBuffer.getReadPointer(channel);
            for (int i = 0; i < n; ++i)
                samples[i] = samples[i] * mix.at(i) + dry[i] * (1.0f - mix.at(i));
        }
    }

    juce::dsp::ProcessSpec spec{};
    ChainSettings settings;
    juce::dsp::Gain<float> inputGain;
    juce::dsp::Gain<float> outputGain;
    juce::AudioBuffer<float> noiseBuffer;
    juce::AudioBuffer<float> dryBuffer; // the chunk as it came, while Mix is below 100
    Ramp mix{ 1.0f };                   // Mix as a fraction
    NoiseGeneratorType noiseGenerator;
    DriveStageType driveStage;
    OutputLevel outputLevel;
};
} // namespace oxbloom
