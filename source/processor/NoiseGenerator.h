// Synthesizes the noise bed: tape hiss swayed by a slow sine LFO ("Movement") and crackle
// ("Dust") made of ticks whose strength follows a wandering random signal. Both come from one
// white-noise source seeded with 0, so the output is the same on every run.
//
// A block runs in two passes. The white noise, the crackle ramp and the LFO run on from one
// channel into the next, whatever the audio, so the first pass steps them through every channel
// in turn and records what each sample needs. With those recorded, each channel's filters no
// longer wait on the others: the second pass runs two channels at once, the four filters of both
// in eight lanes (two sets of four), then writes the bed.
#pragma once

#include "processor/LinkwitzRileyQuad.h"
#include "processor/NoiseRecipe.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace oxbloom
{
// The bed taken apart, for a caller that applies the volumes itself, sample by sample: per
// channel the hiss, the sway it is multiplied by while the LFO runs (hiss plus the LFO's sine),
// and the crackle, none of them scaled by its volume.
struct NoiseParts
{
    struct Held
    {
        float hiss = 0.0f, sway = 0.0f, dust = 0.0f;
    };

    juce::AudioBuffer<float> hiss, sway, dust;
    std::vector<Held> held; // each channel's last written sample
};

class NoiseGenerator
{
public:
    // Resets the filters, sizes the working buffers and starts the ramp's timing for this rate.
    // Leaves the random sequence, the ramp's position and the LFO's phase and frequency where
    // they are.
    void prepare(const juce::dsp::ProcessSpec& spec);

    // Overwrites every channel of `noise` over its full length, which is at most the prepared
    // length and channel count. State runs on from the last sample of one channel into the first
    // of the next.
    void generate(juce::AudioBuffer<float>& noise, const NoiseSettings& settings);

    // The same bed over `numSamples` of each of the parts' channels, taken apart (NoiseParts):
    // the sway is worked out even while the LFO stands still, and where a crackle cycle ends each
    // part repeats the sample before. The volumes in `settings` are not applied.
    void generateParts(NoiseParts& parts, int numSamples, const NoiseSettings& settings);

    static double hissGainFor(float hissVolumeDb);
    static double dustGainFor(float dustVolumeDb);

    const CrackleRamp& getCrackleRamp() const { return crackleRamp; }
    float getLfoFrequency() const { return lfoFrequency; }

private:
    // The filters of one channel: dust pre-filter, dust envelope, hiss, dust output.
    struct ChannelFilters
    {
        LinkwitzRileyState pre, envelope, hiss, dust;
    };

    // Per sample of channel c at index i, stored at pairIndex(c, i): two channels side by side.
    size_t pairIndex(int channel, int index) const;

    bool stepBlock(int numChannels, int numSamples, const NoiseSettings& settings, bool swayAlways);
    template <bool swayAlways>
    void stepSharedState(int numChannels, float cycleIncrement, bool lfoRunning);
    void runFilters(int firstChannel, int numChannels);
    void writeChannel(float* out, int channel, double hissGain, double dustGain,
                      bool lfoRunning) const;
    void writeParts(NoiseParts& parts, int channel) const;

    juce::Random noiseRandom{ 0 };
    CrackleRamp crackleRamp;
    float lfoFrequency = 440.0f;
    float lfoPhase = 0.0f;

    // Lanes: dust pre-filter and hiss of two channels; dust envelope and dust output of two.
    LinkwitzRileyQuad<false> whiteFilters;
    LinkwitzRileyQuad<true> dustFilters;
    std::vector<ChannelFilters> channelFilters;
    ChannelFilters unusedLane;

    int length = 0; // samples per channel in the block being generated
    std::vector<float> white, crackleGain, lfoSine, hiss, dust;
    std::vector<float> crackle; // one pair of channels at a time

    // How many samples the dust output filters run behind the envelopes in runFilters.
    static constexpr int dustLag = 4;
    std::vector<juce::uint32> skipped; // all bits set where a crackle cycle ends
};
} // namespace oxbloom
