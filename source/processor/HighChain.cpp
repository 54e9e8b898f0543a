/*
 * Each chunk is first copied into a per-channel history, then processed in place from input gain
 * to output level. Mix and bypass read that history from its start, which lags the chunk by the
 * drive's latency, so the dry signal lines up with the processed one. The ramps advance once per
 * chunk and are then read sample by sample. prepare sizes the buffers and has to run before reset
 * or process.
 */
#include "processor/HighChain.h"

#include <cstring>

namespace oxbloom
{
namespace
{
// Switches become ramp targets of 0 or 1, so they can fade like the continuous controls.
float onOrOff(bool on)
{
    return on ? 1.0f : 0.0f;
}

NoiseSettings noiseSettingsFor(const ChainSettings& settings, double sampleRate)
{
    return { settings.hissVolumeDb, settings.dustVolumeDb, settings.movement, sampleRate };
}

void applyGain(juce::dsp::Gain<float>& gain, juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block(buffer);
    gain.process(juce::dsp::ProcessContextReplacing<float>(block));
}
} // namespace

void HighChain::prepare(const juce::dsp::ProcessSpec& newSpec, const ChainSettings& settings)
{
    spec = newSpec;
    // A maximum block size of 0 still gets buffers one sample long.
    const auto block = static_cast<int>(std::max<juce::uint32>(1, spec.maximumBlockSize));
    for (auto* gain : { &inputGain, &outputGain })
    {
        gain->prepare(spec);
        gain->setRampDurationSeconds(gainRampSeconds);
    }
    noiseBed.prepare(spec);
    noise.setSize(static_cast<int>(spec.numChannels), block, false, true, false);
    drive.prepare(spec);
    for (auto* ramp : { &age, &track, &mono, &clip, &mix, &bypass })
        ramp->prepare(spec.sampleRate, block);
    // Room for the latency's samples, then one full block. The drive is prepared above, before its
    // latency is asked for.
    input.assign(spec.numChannels,
                 std::vector<float>(static_cast<size_t>(getLatencySamples() + block), 0.0f));
    outputLevel.prepare(spec.sampleRate);
    // The ramps start unbypassed; the first process call sets the real bypass target.
    reset(settings, false);
}

void HighChain::reset(const ChainSettings& settings, bool bypassed)
{
    drive.reset();
    noiseBed.reset(noiseSettingsFor(settings, spec.sampleRate));
    for (auto& samples : input)
        std::fill(samples.begin(), samples.end(), 0.0f);

    inputGain.setGainDecibels(settings.inputGainDb);
    outputGain.setGainDecibels(settings.outputGainDb);
    // A JUCE gain's reset jumps to its current target, so the targets are set first. The other way
    // round, the next chunk would ramp to the new gains.
    inputGain.reset();
    outputGain.reset();
    age.snapTo(settings.age);
    track.snapTo(onOrOff(settings.track));
    mono.snapTo(onOrOff(settings.mono));
    clip.snapTo(onOrOff(settings.clip));
    mix.snapTo(settings.mixPercent * 0.01f);
    bypass.snapTo(onOrOff(bypassed));
}

void HighChain::setTargets(const ChainSettings& settings, bool bypassed)
{
    inputGain.setGainDecibels(settings.inputGainDb);
    outputGain.setGainDecibels(settings.outputGainDb);
    noiseBed.setSettings(noiseSettingsFor(settings, spec.sampleRate));
    age.setTarget(settings.age);
    track.setTarget(onOrOff(settings.track));
    mono.setTarget(onOrOff(settings.mono));
    clip.setTarget(onOrOff(settings.clip));
    mix.setTarget(settings.mixPercent * 0.01f);
    bypass.setTarget(onOrOff(bypassed));
}

void HighChain::process(juce::AudioBuffer<float>& buffer, const ChainSettings& settings,
                        bool bypassed)
{
    const int n = buffer.getNumSamples();
    const auto latency = static_cast<size_t>(getLatencySamples());
    setTargets(settings, bypassed);
    // Targets are set before the ramps advance, and the stages below read the ramps at 0 to n - 1.
    for (auto* ramp : { &age, &track, &mono, &clip, &mix, &bypass })
        ramp->advance(n);

    // Taken before the input gain overwrites the buffer. With a latency of 3 and a chunk of 4,
    // indices 0 to 2 hold the last three samples of the previous input and 3 to 6 the new ones, so
    // reading from 0 gives the input three samples late. A chunk longer than the prepared block
    // would run past the end.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        std::memcpy(input[static_cast<size_t>(c)].data() + latency, buffer.getReadPointer(c),
                    sizeof(float) * static_cast<size_t>(n));

    applyGain(inputGain, buffer);
    noiseBed.render(noise, n);
    mixNoiseIntoTrack(buffer);
    drive.process(buffer, age, clip);
    applyMono(buffer);
    applyMix(buffer);
    applyGain(outputGain, buffer);
    // After the output gain, so that neither gain colours the bypassed signal. The stages above
    // run even when bypassed, which keeps their state current for the fade back.
    applyBypass(buffer);
    outputLevel.update(buffer);

    // Keeps the newest latency samples for the next chunk, once Mix and bypass have read the
    // history. The ranges overlap when n is below the latency, hence memmove.
    for (auto& samples : input)
        std::memmove(samples.data(), samples.data() + n, sizeof(float) * latency);
}

// Track on: the noise bed is added to the track; off: it replaces the track. In between, the
// track fades.
void HighChain::mixNoiseIntoTrack(juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        if (!track.isMoving() && track.at(0) == 0.0f)
        {
            buffer.copyFrom(c, 0, noise, c, 0, buffer.getNumSamples());
            continue;
        }
        float* samples = buffer.getWritePointer(c);
        const float* bed = noise.getReadPointer(c);
        // Only the track fades; the noise stays at full level throughout.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = track.at(i) * samples[i] + bed[i];
    }
}

// Mono carries the second channel on both; with a single channel there is nothing to copy.
void HighChain::applyMono(juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() < 2 || (!mono.isMoving() && mono.at(0) == 0.0f))
        return;
    // Settled and not 0 means 1 here, so a copy gives the second channel exactly, without the
    // rounding of the fade below.
    if (!mono.isMoving())
    {
        buffer.copyFrom(0, 0, buffer, 1, 0, buffer.getNumSamples());
        return;
    }

    float* first = buffer.getWritePointer(0);
    const float* second = buffer.getReadPointer(1);
    // Only the first channel changes, as the second already holds the result. At mono 0.25,
    // samples of 0.8 and 0.4 give 0.8 + 0.25 x (0.4 - 0.8) = 0.7.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        first[i] += mono.at(i) * (second[i] - first[i]);
}

// Mix, linear: the chain times the amount plus the input as it came, delayed by the latency so
// that the two never comb, times the rest. At the ends, one of the two alone, bit for bit.
void HighChain::applyMix(juce::AudioBuffer<float>& buffer)
{
    if (!mix.isMoving() && mix.at(0) == 1.0f)
        return;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const float* dry = input[static_cast<size_t>(c)].data();
        if (!mix.isMoving())
        {
            if (mix.at(0) == 0.0f)
            {
                buffer.copyFrom(c, 0, dry, buffer.getNumSamples());
                continue;
            }
        }
        float* samples = buffer.getWritePointer(c);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = samples[i] * mix.at(i) + dry[i] * (1.0f - mix.at(i));
    }
}

// Bypassed, the output is the input as it came, delayed by the latency.
void HighChain::applyBypass(juce::AudioBuffer<float>& buffer)
{
    if (!bypass.isMoving() && bypass.at(0) == 0.0f)
        return;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const float* delayed = input[static_cast<size_t>(c)].data();
        // The early return took the settled 0, so a settled ramp here is fully bypassed.
        if (!bypass.isMoving())
        {
            buffer.copyFrom(c, 0, delayed, buffer.getNumSamples());
            continue;
        }
        float* samples = buffer.getWritePointer(c);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] += bypass.at(i) * (delayed[i] - samples[i]);
    }
}
} // namespace oxbloom
