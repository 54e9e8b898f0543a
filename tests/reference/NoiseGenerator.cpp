/*
 * Makes hiss and crackle from the same white samples: a low-pass gives the hiss, while two
 * low-passes, a squaring, a rising ramp and a high-pass give the crackle. prepare must run before
 * generate, as it readies the filters and sets the ramp's step. The channels share the random
 * source, ramp and LFO, so loop order shapes the output.
 */
#include "reference/NoiseGenerator.h"

#include "processor/FilterCutoff.h"

namespace oxbloom::reference
{

namespace
{
using FilterType = juce::dsp::LinkwitzRileyFilterType;

float lfoSine(float phase)
{
    return std::sin(phase);
}
} // namespace

NoiseGenerator::NoiseGenerator()
{
    dustPreFilter.setType(FilterType::lowpass);
    dustEnvelopeFilter.setType(FilterType::lowpass);
    dustOutputFilter.setType(FilterType::highpass);
    hissFilter.setType(FilterType::lowpass);
}

void NoiseGenerator::prepare(const juce::dsp::ProcessSpec& spec)
{
    const std::pair<juce::dsp::LinkwitzRileyFilter<float>*, float> filters[] = {
        { &dustPreFilter, noise::dustPreCutoffHz },
        { &dustEnvelopeFilter, noise::dustEnvelopeCutoffHz },
        { &dustOutputFilter, noise::dustOutputCutoffHz },
        { &hissFilter, noise::hissCutoffHz },
    };
    for (auto [filter, cutoff] : filters)
    {
        filter->prepare(spec);
        filter->setCutoffFrequency(cutoffForRate(cutoff, spec.sampleRate));
    }

    // The first cycle after preparation lasts 20 ms.
    crackleRamp.increment = 1.0f / static_cast<float>(static_cast<int>(0.02 * spec.sampleRate));
    crackleRamp.target = 1.0f;

    // Never prepared with the host's rate: the LFO keeps its 48 kHz reference and unsmoothed
    // frequency, so a new rate applies at once.
    vinylLFO.initialise(lfoSine, 0);
}

double NoiseGenerator::hissGainFor(float hissVolumeDb)
{
    // At -20 dB the gain is that of -15 dB, about 0.178. JUCE returns 0 from -100 dB down, so hiss
    // is silent from -105.
    return juce::Decibels::decibelsToGain(static_cast<double>(hissVolumeDb) + 5.0);
}

double NoiseGenerator::dustGainFor(float dustVolumeDb)
{
    return juce::Decibels::decibelsToGain(static_cast<double>(dustVolumeDb) - 6.0);
}

void NoiseGenerator::generate(juce::AudioBuffer<float>& noise, const NoiseSettings& settings)
{
    dustEnvelopeFilter.setCutoffFrequency(
        cutoffForRate(noise::dustEnvelopeCutoffHz, settings.sampleRate));

    const double hissGain = hissGainFor(settings.hissVolumeDb);
    const double dustGain = dustGainFor(settings.dustVolumeDb);
    // This draw, one per block, comes from the same sequence as the white noise, so other block
    // sizes give other samples.
    vinylLFO.setFrequency(noiseRandom.nextFloat() * settings.movement);
    const bool lfoRunning = vinylLFO.getFrequency() > 0.0f;
    const float cycleIncrement =
        noise::crackleCycleRise / static_cast<float>(static_cast<int>(0.003 * settings.sampleRate));

    for (int channel = 0; channel < noise.getNumChannels(); ++channel)
    {
        auto* out = noise.getWritePointer(channel);

        for (int i = 0; i < noise.getNumSamples(); ++i)
        {
            const auto white = static_cast<float>((2.0 * noiseRandom.nextFloat() - 1.0) * 0.1);
            const float dustSource = dustEnvelopeFilter.processSample(
                channel, dustPreFilter.processSample(channel, white));
            const float scaled = 10.0f * dustSource;
            // Squaring removes the sign and favours peaks: a dustSource of 0.01 gives 0.2, one of
            // 0.02 gives 0.8.
            auto crackle = static_cast<float>(20.0 * static_cast<double>(scaled * scaled));

            if (crackleRamp.value < 1.0f)
            {
                crackle *= crackleRamp.value;
            }
            else
            {
                // This sample keeps its full crackle; the next is scaled by a single increment, so
                // the strength drops at once and climbs again.
                crackleRamp.increment = cycleIncrement;
                crackleRamp.target = 1.0f;
                crackleRamp.value = 0.0f;
            }

            crackleRamp.value += crackleRamp.increment;

            // A value within 0.001 of the target counts as arrived: stepping on past the window
            // makes the test below end the cycle at this index.
            while (static_cast<double>(std::abs(crackleRamp.target - crackleRamp.value)) <= 0.001)
            {
                crackle *= crackleRamp.value;
                crackleRamp.value += crackleRamp.increment;
            }

            // The index on which a cycle ends keeps whatever the buffer held there.
            if (crackleRamp.value >= 1.0f)
                continue;

            // An index skipped above has drawn noise and moved the dust low-passes, but not the
            // filters and LFO from here on.
            const double hiss =
                static_cast<double>(hissFilter.processSample(channel, white)) * 0.01;
            const float dust = dustOutputFilter.processSample(channel, crackle);
            vinylLFO.processSample(0.0f);

            if (lfoRunning)
            {
                // The oscillator adds its input to the sine, so sway is sine plus hiss. This
                // second call moves the phase again: two steps per written sample.
                const float sway = vinylLFO.processSample(static_cast<float>(hiss));
                out[i] = static_cast<float>(hiss * hissGain * sway + dust * dustGain);
            }
            else
            {
                out[i] = static_cast<float>(dust * dustGain + hiss * hissGain);
            }
        }
    }
}
} // namespace oxbloom::reference
