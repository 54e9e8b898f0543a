// High quality as a host hears it: its latency, what it keeps of Standard's sound, and a noise bed
// that runs in real time whatever the host's blocks.
#include "support/EngineFixture.h"
#include "support/ToneAnalysis.h"

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
constexpr double highRate = 48000.0;
constexpr int highBlock = 512;

void setHigh(TessalyoxbloomAudioProcessor& processor)
{
    setPlain(processor, ids::quality, 1.0f);
}

// A broadband, deterministic input: hashed noise, different on each channel.
Signal noiseInput(float amplitude)
{
    return [=](int channel, int index)
    {
        auto hash = static_cast<juce::uint32>(index) * 2654435761u
                    + static_cast<juce::uint32>(channel + 1) * 40503u;
        hash ^= hash >> 15;
        hash *= 2246822519u;
        hash ^= hash >> 13;
        return amplitude * (static_cast<float>(hash & 0xffffu) / 32768.0f - 1.0f);
    };
}
} // namespace

TEST(HighQuality, ReportsItsLatencyAtEveryRateAndStandardNone)
{
    TessalyoxbloomAudioProcessor processor;
    prepare(processor, highRate, highBlock);
    EXPECT_EQ(processor.getLatencySamples(), 0);

    setHigh(processor);
    const int latency = processor.getLatencySamples();
    EXPECT_GT(latency, 0);
    EXPECT_LE(latency, static_cast<int>(0.002 * highRate)) << "under 2 ms";

    for (double hostRate : { 8000.0, 44100.0, 96000.0, 192000.0, 768000.0 })
    {
        prepare(processor, hostRate, highBlock);
        EXPECT_GT(processor.getLatencySamples(), 0) << hostRate;
    }

    setPlain(processor, ids::quality, 0.0f);
    EXPECT_EQ(processor.getLatencySamples(), 0);
}

// Where nothing bends the signal (Age 0, the clipper off), High is Standard delayed by exactly the
// latency it reports, within the rounding of the noise bed's sums. The exceptions are the one
// sample per crackle cycle that Standard leaves as an earlier block left it, where High repeats
// the sample before: and the filter's ring after it.
TEST(HighQuality, WhereNothingBendsTheSignalItIsStandardDelayedByItsLatency)
{
    for (double hostRate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE(hostRate);
        std::vector<std::vector<float>> outputs[2];
        int latency = 0;
        for (int high = 0; high < 2; ++high)
        {
            TessalyoxbloomAudioProcessor processor;
            setQuietLinear(processor);
            if (high != 0)
                setHigh(processor);
            prepare(processor, hostRate, highBlock);
            latency = juce::jmax(latency, processor.getLatencySamples());
            outputs[high] =
                run(processor, noiseInput(0.5f), static_cast<int>(hostRate / 4), highBlock);
        }

        ASSERT_GT(latency, 0);
        const auto delay = static_cast<size_t>(latency);
        float largest = 0.0f;
        size_t compared = 0, differing = 0;
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i + delay < outputs[0][c].size(); ++i, ++compared)
            {
                const float difference = std::abs(outputs[1][c][i + delay] - outputs[0][c][i]);
                differing += difference > 1e-6f ? 1 : 0;
                largest = std::max(largest, difference);
            }
        EXPECT_LT(largest, 1e-3f);
        EXPECT_LT(differing, compared / 50) << differing << " of " << compared;
    }
}

// A few of the aliasing grid's hardest rows (bench/AliasingTable.cpp measures all of them), each
// held 10 dB short of its target, so that a change that lets aliasing back in fails here: the
// strongest line that is no harmonic of the tone, relative to the tone, in 20 Hz to 20 kHz.
TEST(HighQuality, AliasingStaysFarBelowTheTonesInTheHardestRows)
{
    struct Row
    {
        ToneCase tone;
        double limitDb;
    };
    const Row rows[] = {
        // Saturated hard in the top octave: the clipper does not cut (target -90 dB).
        { { 44100.0, 9001.0, 0.0, 30.0f, 20.0f, true, true, quickAnalysis }, -80.0 },
        { { 48000.0, 997.0, -6.0, 30.0f, 20.0f, false, true, quickAnalysis }, -80.0 },
        { { 44100.0, 6007.0, 0.0, 15.0f, 12.0f, false, true, quickAnalysis }, -80.0 },
        // Cut by the clipper into a near square wave (target -60 dB).
        { { 48000.0, 9001.0, 0.0, 0.0f, 20.0f, true, true, quickAnalysis }, -50.0 },
        { { 44100.0, 6007.0, 0.0, 15.0f, 20.0f, true, true, quickAnalysis }, -50.0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE(juce::String(row.tone.frequency) + " Hz at "
                     + juce::String(row.tone.sampleRate) + " Hz, Age " + juce::String(row.tone.age)
                     + ", Input " + juce::String(row.tone.inputDb));
        const auto high = readTone(renderToneAlone(row.tone), row.tone.sampleRate,
                                   row.tone.frequency, quickAnalysis);
        auto standardTone = row.tone;
        standardTone.high = false;
        const auto standard = readTone(renderToneAlone(standardTone), row.tone.sampleRate,
                                       row.tone.frequency, quickAnalysis);

        EXPECT_LT(high.strongestOtherDb, row.limitDb) << "at " << high.strongestOtherHz << " Hz";
        EXPECT_GT(standard.strongestOtherDb, row.limitDb + 20.0) << "Standard aliases here";
    }
}

// The tone and its harmonics below 10 kHz, as Standard has them: only the aliasing goes.
TEST(HighQuality, KeepsStandardsHarmonicsBelowTenKilohertz)
{
    const ToneCase tones[] = {
        { 48000.0, 997.0, -6.0, 15.0f, 0.0f, true, true, quickAnalysis },
        { 44100.0, 997.0, 0.0, 30.0f, 12.0f, true, true, quickAnalysis },
        { 48000.0, 2999.0, -6.0, 30.0f, 0.0f, false, true, quickAnalysis },
        { 44100.0, 2999.0, 0.0, 0.0f, 20.0f, true, true, quickAnalysis }, // the clipper cuts
        { 48000.0, 6007.0, -6.0, 15.0f, 12.0f, false, true, quickAnalysis },
    };

    for (const auto& tone : tones)
    {
        SCOPED_TRACE(juce::String(tone.frequency) + " Hz, Age " + juce::String(tone.age)
                     + ", Input " + juce::String(tone.inputDb));
        auto standardTone = tone;
        standardTone.high = false;
        // The harmonics stand far above the noise bed: one render each.
        const auto standard =
            readTone(renderTone(standardTone), tone.sampleRate, tone.frequency, quickAnalysis);
        const auto high =
            readTone(renderTone(tone), tone.sampleRate, tone.frequency, quickAnalysis);

        int compared = 0;
        for (size_t k = 0; k < standard.harmonicsDb.size(); ++k)
        {
            if ((static_cast<double>(k) + 1.0) * tone.frequency >= 10000.0
                || standard.harmonicsDb[k] < -100.0)
                continue;
            EXPECT_NEAR(high.harmonicsDb[k], standard.harmonicsDb[k], 0.5) << "harmonic " << k + 1;
            ++compared;
        }
        EXPECT_GE(compared, 1);
    }
}

// At Age 0, a quiet signal's response from 20 Hz to 16 kHz: tones on exact bins of the analysis,
// at -40 dBFS each, read in Standard and in High.
TEST(HighQuality, AtAgeZeroTheResponseIsStandardsWithinATenthOfADecibel)
{
    for (double sampleRate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE(sampleRate);
        std::vector<double> frequencies;
        for (double f = 20.0; f <= 16000.0; f *= 1.4)
            frequencies.push_back(std::round(f)); // on the analysis's 1 Hz grid
        std::vector<double> samples(static_cast<size_t>(1.3 * sampleRate), 0.0);
        for (size_t k = 0; k < frequencies.size(); ++k)
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] += 0.01
                              * std::sin(juce::MathConstants<double>::twoPi * frequencies[k]
                                             * static_cast<double>(i) / sampleRate
                                         + 0.7 * static_cast<double>(k * k));
        const auto signal = [&](int i) { return samples[static_cast<size_t>(i)]; };

        ToneCase settings{ sampleRate, 0.0, -40.0, 0.0f, 0.0f, true, false, quickAnalysis };
        const Spectrum standard(renderAlone(settings, signal), sampleRate, quickAnalysis);
        settings.high = true;
        const Spectrum high(renderAlone(settings, signal), sampleRate, quickAnalysis);

        for (double f : frequencies)
            EXPECT_NEAR(high.peakNear(f, 1.0), standard.peakNear(f, 1.0), 0.1) << f << " Hz";
    }
}

// The noise bed runs in real time and every stage carries on across blocks, so the same input
// gives the same samples whatever blocks the host delivers: the crackle comes as often and the
// LFO sways as fast at 2048 prepared and 64 delivered as at 512 or 64 alone. The input swells past
// the clip level and falls back, so the clipper's path starts and stops on the way.
TEST(HighQuality, TheSoundIsTheSameWhateverBlocksTheHostDelivers)
{
    const auto swelling = [](int, int i)
    {
        const bool loud = (i / 4800) % 2 == 1;
        return (loud ? 1.5f : 0.05f)
               * static_cast<float>(
                   std::sin(juce::MathConstants<double>::twoPi * 441.0 * i / highRate));
    };
    struct Blocks
    {
        int prepared;
        std::vector<int> delivered;
    };
    const Blocks shapes[] = {
        { 512, { 512 } }, { 2048, { 64 } }, { 64, { 64 } }, { 512, { 7, 512, 33, 1, 0, 200 } }
    };
    const std::vector<std::pair<const char*, float>> settingsTable[] = {
        { { ids::age, 15.0f }, { ids::movement, 10.0f }, { ids::dustVolume, 12.0f } },
        { { ids::age, 0.0f }, { ids::input, 6.0f }, { ids::hissVolume, 6.0f } },
    };

    for (const auto& settings : settingsTable)
    {
        std::vector<std::vector<float>> first;
        for (const auto& shape : shapes)
        {
            SCOPED_TRACE(shape.prepared);
            TessalyoxbloomAudioProcessor processor;
            setHigh(processor);
            for (const auto& [id, value] : settings)
                setPlain(processor, id, value);
            prepare(processor, highRate, shape.prepared);

            std::vector<std::vector<float>> out(2);
            juce::AudioBuffer<float> buffer(2, shape.prepared);
            constexpr int total = 24000;
            for (int start = 0, k = 0; start < total; ++k)
            {
                const auto n =
                    std::min(shape.delivered[static_cast<size_t>(k) % shape.delivered.size()],
                             total - start);
                buffer.setSize(2, n, false, false, true);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < n; ++i)
                        buffer.setSample(c, i, swelling(c, start + i));
                processBlock(processor, buffer);
                for (int c = 0; c < 2; ++c)
                    out[static_cast<size_t>(c)].insert(out[static_cast<size_t>(c)].end(),
                                                       buffer.getReadPointer(c),
                                                       buffer.getReadPointer(c) + n);
                start += n;
            }

            if (first.empty())
                first = out;
            else
                EXPECT_TRUE(out == first);
        }
    }
}
