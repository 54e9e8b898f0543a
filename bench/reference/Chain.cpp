/*
 * Runs each block through the stages in place, while the noise is rendered into its own buffer and
 * then joined to the track. Call prepare before process: it sizes that buffer and passes the spec
 * to the gains, the noise generator and the drive stage. process stores the block's settings
 * first, because the mix, mono and clip helpers read the stored copy.
 */
#include "reference/Chain.h"

#include "processor/SafeClip.h"

namespace oxbloom::reference
{
namespace
{
// At 48 kHz a gain change is spread over 0.02 * 48000 = 960 samples, so it makes no audible step.
constexpr double gainRampSeconds = 0.02;

void applyGain(juce::dsp::Gain<float>& gain, juce::AudioBuffer<float>& buffer)
{
    // The block only refers to the buffer's samples, so the gain writes straight back into the
    // caller's audio.
    juce::dsp::AudioBlock<float> block(buffer);
    gain.process(juce::dsp::ProcessContextReplacing<float>(block));
}
} // namespace

void Chain::prepare(const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    noiseGenerator.prepare(spec);

    for (auto* gain : { &inputGain, &outputGain })
    {
        gain->prepare(spec);
        gain->setRampDurationSeconds(gainRampSeconds);
    }

    // mixNoiseIntoTrack indexes this buffer with the track's own channel and sample numbers, so it
    // must be at least as large as any block given to process.
    noiseBuffer.setSize(static_cast<int>(spec.numChannels), static_cast<int>(spec.maximumBlockSize),
                        false, true, false);
    outputLevel.prepare(spec.sampleRate);
    driveStage.prepare(spec);
}

void Chain::setSettings(const ChainSettings& newSettings)
{
    settings = newSettings;
    inputGain.setGainDecibels(settings.inputGainDb);
    outputGain.setGainDecibels(settings.outputGainDb);
    driveStage.setAge(settings.age);
}

void Chain::process(juce::AudioBuffer<float>& buffer, const ChainSettings& blockSettings)
{
    setSettings(blockSettings);

    applyGain(inputGain, buffer);
    noiseGenerator.generate(noiseBuffer, { settings.hissVolumeDb, settings.dustVolumeDb,
                                           settings.movement, spec.sampleRate });
    // Mixing after the input gain leaves the noise unaffected by it, while drive, mono, clipper
    // and output gain act on both.
    mixNoiseIntoTrack(buffer);
    driveStage.process(buffer);
    applyMono(buffer);
    applyClip(buffer);
    applyGain(outputGain, buffer);
    outputLevel.update(buffer);
}

// Track on: the noise bed is added to the track. Track off: it replaces the track.
void Chain::mixNoiseIntoTrack(juce::AudioBuffer<float>& buffer) const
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
void Chain::applyMono(juce::AudioBuffer<float>& buffer) const
{
    if (settings.mono && buffer.getNumChannels() > 1)
        buffer.copyFrom(0, 0, buffer, 1, 0, buffer.getNumSamples());
}

void Chain::applyClip(juce::AudioBuffer<float>& buffer) const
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
} // namespace oxbloom::reference
