/*
 * Runs one of two chains over each chunk and covers a change between them with a fade to silence
 * and back. process moves the phase, cuts the chunk where a fade ends and passes each piece to
 * runActive, then applyFade; a finished fade-out calls switchTo. Phase and gain outlive the call,
 * so a fade may span chunks. prepare must come first: it sets the fade's step and the spec
 * switchTo reuses.
 */
#include "processor/Engine.h"

namespace oxbloom
{
void Engine::prepare(const juce::dsp::ProcessSpec& newSpec, const ChainSettings& settings,
                     Quality quality)
{
    spec = newSpec;
    standard.prepare(spec);
    high.prepare(spec, settings);
    active = quality;
    phase = Phase::steady;
    fade = 1.0f;
    // At 48 kHz a fade lasts 480 samples, a step of 1/480; the floor of one sample prevents a
    // division by zero.
    fadeStep =
        1.0f / static_cast<float>(juce::jmax(1, juce::roundToInt(fadeSeconds * spec.sampleRate)));
}

int Engine::latencyFor(Quality quality, double sampleRate)
{
    if (quality == Quality::standard)
        return 0;
    return Oversampler::latencyForStages(
        Oversampler::stagesForRate(sampleRate > 0.0 ? sampleRate : 48000.0));
}

float Engine::getOutputLevelDecibels() const
{
    return active.load(std::memory_order_relaxed) == Quality::standard
               ? standard.getOutputLevelDecibels()
               : high.getOutputLevelDecibels();
}

void Engine::process(juce::AudioBuffer<float>& buffer, const ChainSettings& settings,
                     Quality quality, bool bypassed)
{
    if (phase == Phase::steady && quality == active)
    {
        runActive(buffer, settings, bypassed);
        return;
    }

    // A block of 0 samples still runs the chain once, as in Standard.
    const int n = buffer.getNumSamples();
    int done = 0;
    do
    {
        // A quality changed back mid-fade turns the ramp round from its present gain, so the level
        // does not jump.
        if (phase == Phase::steady && quality != active)
            phase = Phase::fadingOut;
        else if (phase == Phase::fadingIn && quality != active)
            phase = Phase::fadingOut;
        else if (phase == Phase::fadingOut && quality == active)
            phase = Phase::fadingIn;

        // Up to the end of the fade, at most.
        const float target = phase == Phase::fadingOut ? 0.0f : 1.0f;
        // Fading out from 0.25 at 1/480 per sample leaves 120 samples; rounding absorbs the error
        // that repeated float steps build up.
        const int untilEnd = juce::roundToInt(std::abs(target - fade) / fadeStep);
        const int length = juce::jmin(n - done, phase == Phase::steady ? n - done : untilEnd);

        juce::AudioBuffer<float> part(buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                      done, length);
        runActive(part, settings, bypassed);
        if (phase != Phase::steady)
            applyFade(part);
        done += length;

        // From steady at 48 kHz, a 512-sample chunk fades out over 480 samples, then the next pass
        // fades the other chain in over the remaining 32.
        if (phase == Phase::fadingOut && length == untilEnd)
            switchTo(quality, settings, bypassed);
        else if (phase == Phase::fadingIn && length == untilEnd)
            phase = Phase::steady;
    } while (done < n);
}

void Engine::runActive(juce::AudioBuffer<float>& buffer, const ChainSettings& settings,
                       bool bypassed)
{
    if (active == Quality::high)
        high.process(buffer, settings, bypassed);
    else if (!bypassed)
        standard.process(buffer, settings);
}

void Engine::applyFade(juce::AudioBuffer<float>& buffer)
{
    const float step = phase == Phase::fadingOut ? -fadeStep : fadeStep;
    float gain = fade;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Stepped before use, so a fade-in's first sample already has one step of gain.
        gain = juce::jlimit(0.0f, 1.0f, gain + step);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.getWritePointer(c)[i] *= gain;
    }
    fade = gain;
}

// The chain that takes over starts afresh, at the settings of the moment, silent, and fades in;
// the meter carries on from where the other chain left it.
void Engine::switchTo(Quality quality, const ChainSettings& settings, bool bypassed)
{
    if (quality == Quality::standard)
    {
        // Settings go in before prepare, which starts the gains at their targets; otherwise they
        // would ramp from older values.
        standard.setSettings(settings);
        standard.prepare(spec);
        standard.getOutputLevel().carryOn(high.getOutputLevel());
    }
    else
    {
        high.reset(settings, bypassed);
        high.getOutputLevel().carryOn(standard.getOutputLevel());
    }
    active = quality;
    phase = Phase::fadingIn;
    fade = 0.0f;
}
} // namespace oxbloom
