/*
 * Cuts the generator's fixed-length chunks to fit blocks of whatever size is asked for. The
 * position in the current chunk carries over between render calls, and a position at the chunk's
 * end makes the next call generate a new one. Volumes and sway depth are applied here, per sample,
 * so they can move in the middle of a chunk.
 */
#include "processor/NoiseBed.h"

namespace oxbloom
{
namespace
{
// Any Movement above 0 gives full depth; its amount acts through the LFO frequency the generator
// draws.
float swayDepthFor(float movement)
{
    return movement > 0.0f ? 1.0f : 0.0f;
}
} // namespace

void NoiseBed::prepare(const juce::dsp::ProcessSpec& spec)
{
    // Prepared for the chunk length, not the host's block, since render requests chunks of just
    // that size.
    generator.prepare(
        { spec.sampleRate, static_cast<juce::uint32>(chunkLength), spec.numChannels });
    const auto channels = static_cast<int>(spec.numChannels);
    for (auto* part : { &parts.hiss, &parts.sway, &parts.dust })
        part->setSize(channels, chunkLength, false, true, false);
    parts.held.assign(spec.numChannels, {});

    const auto block = static_cast<int>(spec.maximumBlockSize);
    for (auto* ramp : { &hissGain, &dustGain, &swayDepth })
        ramp->prepare(spec.sampleRate, block);
    current.sampleRate = spec.sampleRate;
    position = chunkLength;
}

void NoiseBed::setSettings(const NoiseSettings& settings)
{
    current = settings;
    hissGain.setTarget(static_cast<float>(NoiseGenerator::hissGainFor(settings.hissVolumeDb)));
    dustGain.setTarget(static_cast<float>(NoiseGenerator::dustGainFor(settings.dustVolumeDb)));
    swayDepth.setTarget(swayDepthFor(settings.movement));
}

void NoiseBed::reset(const NoiseSettings& settings)
{
    current = settings;
    hissGain.snapTo(static_cast<float>(NoiseGenerator::hissGainFor(settings.hissVolumeDb)));
    dustGain.snapTo(static_cast<float>(NoiseGenerator::dustGainFor(settings.dustVolumeDb)));
    swayDepth.snapTo(swayDepthFor(settings.movement));
    // Drops what is left of the old chunk, which was made with the earlier settings.
    position = chunkLength;
}

void NoiseBed::render(juce::AudioBuffer<float>& noise, int n)
{
    for (auto* ramp : { &hissGain, &dustGain, &swayDepth })
        ramp->advance(n);

    for (int done = 0; done < n;)
    {
        if (position == chunkLength)
        {
            generator.generateParts(parts, chunkLength, current);
            position = 0;
        }
        // From position 400, a block of 700 takes runs of 112, 512 and 76, with a new chunk before
        // the second and the third.
        const int run = juce::jmin(n - done, chunkLength - position);
        renderRun(noise, done, run);
        done += run;
        position += run;
    }
}

// The bed as the generator sums it, hiss x volume x (depth x sway + 1 - depth) + dust x volume,
// for samples [start, start + n) of the block, from the chunk's current position.
void NoiseBed::renderRun(juce::AudioBuffer<float>& noise, int start, int n)
{
    for (int channel = 0; channel < noise.getNumChannels(); ++channel)
    {
        const float* hiss = parts.hiss.getReadPointer(channel, position);
        const float* sway = parts.sway.getReadPointer(channel, position);
        const float* dust = parts.dust.getReadPointer(channel, position);
        float* out = noise.getWritePointer(channel, start);

        for (int i = 0; i < n; ++i)
        {
            // The ramps are indexed by place in the block, the parts by place in the chunk. At
            // depth 0.25, a sway of -0.6 gives 0.25 x -0.6 + 0.75 = 0.6; at depth 0 the hiss
            // passes unmodulated.
            const float depth = swayDepth.at(start + i);
            const float modulation = depth * sway[i] + (1.0f - depth);
            out[i] =
                hiss[i] * hissGain.at(start + i) * modulation + dust[i] * dustGain.at(start + i);
        }
    }
}
} // namespace oxbloom
