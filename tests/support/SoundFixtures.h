// The pinned sound: a table of render cases, the fixed input they all process, and the digests and
// reference samples under tests/fixtures/sound/ that their output must match bit for bit. Works
// with any juce::AudioProcessor, so the same cases run in-process and through the built VST3.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace oxbloom::test
{
// A parameter named by its persisted ID string, and a plain value in its own units.
struct ParameterValue
{
    juce::String id;
    float value = 0.0f;
};

struct SoundCase
{
    std::string name;
    double sampleRate = 48000.0;
    int numChannels = 2;
    int preparedBlockSize = 512;
    std::vector<int> blockPattern{ 512 }; // the host's block lengths, repeated
    std::vector<ParameterValue> settings; // before the first block
    double changeAtSeconds = 0.0;         // the first block boundary at or after this time...
    std::vector<ParameterValue> changes;  // ...receives these
};

inline void PrintTo(const SoundCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr double soundCaseSeconds = 2.0;

// Thirty cases that between them reach every control in both qualities, both rates the
// crackle timing depends on, the lowest rates hosts offer, the mono layout and the block shapes
// hosts use.
inline const std::vector<SoundCase>& soundCases()
{
    static const std::vector<SoundCase> cases = []
    {
        std::vector<SoundCase> table;
        const auto add = [&](std::string name, std::vector<ParameterValue> settings)
        {
            SoundCase c;
            c.name = std::move(name);
            c.settings = std::move(settings);
            table.push_back(c);
            return &table.back();
        };

        add("defaults", {});
        add("input_max", { { "inputID", 20.0f } });
        add("output_min", { { "outputID", -20.0f } });
        add("age_min", { { "driveID", 0.0f } });
        add("hiss_max", { { "hissVolumeID", 30.0f } });
        add("dust_max", { { "dustVolumeID", 30.0f } });
        add("movement_max", { { "vinylLFOID", 10.0f } });
        add("track_off", { { "sourceModeID", 0.0f } });
        add("mono_on", { { "modeID", 1.0f } });
        add("clip_off_driven",
            { { "driveID", 0.0f }, { "inputID", 12.0f }, { "safeClipID", 0.0f } });
        add("rate_44100", {})->sampleRate = 44100.0;
        // Below 16 kHz the hiss filter's cutoff is held under half the rate; 16 kHz is the
        // lowest rate hosts offer where every filter keeps the model's cutoff.
        for (double lowRate : { 8000.0, 11025.0, 12000.0, 16000.0 })
            add("rate_" + std::to_string(static_cast<int>(lowRate)),
                { { "vinylLFOID", 2.0f }, { "dustVolumeID", 12.0f } })
                ->sampleRate = lowRate;
        add("rate_96000", { { "vinylLFOID", 3.0f } })->sampleRate = 96000.0;

        auto* monoLayout = add("mono_layout", { { "modeID", 1.0f }, { "vinylLFOID", 5.0f } });
        monoLayout->numChannels = 1;

        auto* oddBlocks = add("blocks_7_512_33", {});
        oddBlocks->blockPattern = { 7, 512, 33 };

        auto* shortBlocks = add("prepared_2048_delivered_64", { { "vinylLFOID", 2.0f } });
        shortBlocks->preparedBlockSize = 2048;
        shortBlocks->blockPattern = { 64 };

        auto* change = add("change_mid_stream", {});
        change->changeAtSeconds = 1.0;
        change->changes = { { "driveID", 12.0f },   { "inputID", -6.0f }, { "hissVolumeID", 6.0f },
                            { "vinylLFOID", 4.0f }, { "modeID", 1.0f },   { "outputID", 3.5f } };
        auto everyChange = change->changes; // before more cases move the table

        // High quality, pinned since 1.5.0: the rates that take it 32, 16 and 32 times up (the
        // last at the lowest rate hosts offer), the clipper cutting, the mono layout, and every
        // ramp at once.
        const ParameterValue high{ "qualityID", 1.0f };
        add("high_defaults", { high });
        add("high_rate_44100", { high, { "vinylLFOID", 3.0f } })->sampleRate = 44100.0;
        add("high_rate_96000", { high, { "dustVolumeID", 12.0f } })->sampleRate = 96000.0;
        add("high_rate_8000", { high, { "vinylLFOID", 2.0f } })->sampleRate = 8000.0;
        add("high_clipped", { high, { "driveID", 0.0f }, { "inputID", 14.0f } });
        auto* highMono =
            add("high_mono_layout", { high, { "modeID", 1.0f }, { "driveID", 20.0f } });
        highMono->numChannels = 1;
        auto* highChange = add("high_change_mid_stream", { high });
        highChange->changeAtSeconds = 1.0;
        everyChange.push_back({ "safeClipID", 0.0f });
        highChange->changes = everyChange;

        // Mix, pinned since 1.5.0: the drive and the noise bed blended half under the input, in
        // each quality (High's input delayed by its latency), and Mix moved mid-stream.
        add("mix_half", { { "mixID", 50.0f }, { "driveID", 15.0f }, { "dustVolumeID", 12.0f } });
        add("high_mix_half",
            { high, { "mixID", 50.0f }, { "driveID", 15.0f }, { "inputID", 6.0f } });
        auto* mixChange = add("mix_change_mid_stream", { { "mixID", 20.0f } });
        mixChange->changeAtSeconds = 1.0;
        mixChange->changes = { { "mixID", 90.0f }, { "outputID", -4.0f } };
        return table;
    }();
    return cases;
}

inline const SoundCase& soundCaseNamed(const std::string& name)
{
    for (const auto& c : soundCases())
        if (c.name == name)
            return c;
    throw std::runtime_error("no sound case " + name);
}

inline int soundCaseLength(const SoundCase& c)
{
    return static_cast<int>(std::lround(soundCaseSeconds * c.sampleRate));
}

// The input every case processes: two tones under a slow swell, a different third tone and a
// hashed noise per channel (so Mono is audible), and 0.2 s of silence at 1.2 s.
inline float fixtureInput(int channel, int index, double sampleRate)
{
    const double t = index / sampleRate;
    if (t >= 1.2 && t < 1.4)
        return 0.0f;

    const double twoPi = juce::MathConstants<double>::twoPi;
    const double swell = 0.6 + 0.4 * std::sin(twoPi * 0.5 * t);
    const double tones = 0.3 * std::sin(twoPi * 110.0 * t) + 0.15 * std::sin(twoPi * 587.0 * t)
                         + 0.1 * std::sin(twoPi * (2500.0 + 700.0 * channel) * t);

    auto hash = static_cast<juce::uint32>(index) * 2654435761u
                + static_cast<juce::uint32>(channel) * 40503u;
    hash ^= hash >> 15;
    hash *= 2246822519u;
    hash ^= hash >> 13;
    const double noise = (static_cast<double>(hash & 0xffffu) / 32768.0 - 1.0) * 0.03;

    return static_cast<float>(swell * tones + noise);
}

// The parameter with this ID string: in-process by its ID, hosted by the numeric ID that JUCE's
// VST3 wrapper derives from the ID string.
inline juce::AudioProcessorParameter* parameterWithId(juce::AudioProcessor& processor,
                                                      const juce::String& id)
{
    const auto vst3Id = juce::String(static_cast<juce::uint32>(id.hashCode()) & 0x7fffffffu);
    for (auto* parameter : processor.getParameters())
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
            if (withId->paramID == id)
                return parameter;
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
            if (hosted->getParameterID() == vst3Id)
                return parameter;
    }
    return nullptr;
}

// Sets a plain value through the parameter's own text conversion, as a host's text entry does:
// a number, or for a choice (Quality) the name of the choice with that index.
inline void setParameterValue(juce::AudioProcessor& processor, const ParameterValue& setting)
{
    auto* parameter = parameterWithId(processor, setting.id);
    if (parameter == nullptr)
        throw std::runtime_error("no parameter " + setting.id.toStdString());

    // Each step's text: JUCE's hosted parameters list none themselves.
    juce::StringArray names;
    const int steps = parameter->isDiscrete() ? parameter->getNumSteps() : 0;
    for (int step = 0; step < steps && steps <= 16; ++step)
        names.add(parameter->getText(static_cast<float>(step) / static_cast<float>(steps - 1), 64));

    auto text = juce::String(setting.value);
    if (!names.contains("On") && setting.value >= 0.0f
        && setting.value < static_cast<float>(names.size()))
        text = names[static_cast<int>(setting.value)];
    parameter->setValueNotifyingHost(parameter->getValueForText(text));
}

// Planar output: one vector per channel.
using Channels = std::vector<std::vector<float>>;

// Runs a case through a processor that is already prepared for the case's rate, prepared block
// size and channel count.
inline Channels renderSoundCase(juce::AudioProcessor& processor, const SoundCase& c)
{
    for (const auto& setting : c.settings)
        setParameterValue(processor, setting);

    const int total = soundCaseLength(c);
    const auto changeAt = static_cast<int>(std::ceil(c.changeAtSeconds * c.sampleRate));
    bool changed = c.changes.empty();

    Channels out(static_cast<size_t>(c.numChannels));
    juce::AudioBuffer<float> buffer(c.numChannels, c.preparedBlockSize);
    juce::MidiBuffer midi;
    size_t patternIndex = 0;

    for (int start = 0; start < total;)
    {
        if (!changed && start >= changeAt)
        {
            for (const auto& setting : c.changes)
                setParameterValue(processor, setting);
            changed = true;
        }

        const int n =
            std::min(c.blockPattern[patternIndex++ % c.blockPattern.size()], total - start);
        buffer.setSize(c.numChannels, n, false, false, true);
        for (int channel = 0; channel < c.numChannels; ++channel)
            for (int i = 0; i < n; ++i)
                buffer.setSample(channel, i, fixtureInput(channel, start + i, c.sampleRate));

        processor.processBlock(buffer, midi);

        for (int channel = 0; channel < c.numChannels; ++channel)
        {
            auto& samples = out[static_cast<size_t>(channel)];
            samples.insert(samples.end(), buffer.getReadPointer(channel),
                           buffer.getReadPointer(channel) + n);
        }
        start += n;
    }
    return out;
}

// The digest covers channel 0's float32 samples as stored in memory (little-endian on every
// machine we build for), then channel 1's.
inline std::string digestOf(const Channels& channels)
{
    juce::MemoryBlock bytes;
    for (const auto& samples : channels)
        bytes.append(samples.data(), samples.size() * sizeof(float));
    return juce::SHA256(bytes).toHexString().toStdString();
}

inline juce::File soundFixtureFolder()
{
    return juce::File(OXBLOOM_FIXTURES_DIR).getChildFile("sound");
}

// The machine this build renders for. glibc's atanf rounds some inputs differently on x86-64
// and aarch64, and Windows has a maths library of its own, so each machine's output is pinned by
// digests of its own.
inline std::string soundMachine()
{
#if defined(_WIN32) && defined(__x86_64__)
    return "x86_64-windows";
#elif defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#else
    return "unknown";
#endif
}

// The x86-64 digests are digests.txt; every other machine's are digests-MACHINE.txt.
inline juce::File digestsFile()
{
    const auto machine = soundMachine();
    return soundFixtureFolder().getChildFile(machine == "x86_64" ? juce::String("digests.txt")
                                                                 : "digests-" + machine + ".txt");
}

// One line per case, "name channels frames sha256".
inline std::map<std::string, std::string> recordedDigests()
{
    std::map<std::string, std::string> digests;
    juce::StringArray lines;
    digestsFile().readLines(lines);
    for (const auto& line : lines)
    {
        if (line.startsWith("#") || line.trim().isEmpty())
            continue;
        const auto fields = juce::StringArray::fromTokens(line, " ", "");
        if (fields.size() == 4)
            digests[fields[0].toStdString()] = fields[3].toStdString();
    }
    return digests;
}

inline juce::File referenceFileFor(const SoundCase& c)
{
    return soundFixtureFolder().getChildFile(c.name + ".f32.zlib");
}

// The reference samples, zlib-compressed planar float32, for explaining a mismatch. They are the
// x86-64 render; other machines keep only their digests.
inline std::optional<Channels> referenceSamples(const SoundCase& c)
{
    juce::FileInputStream file(referenceFileFor(c));
    if (!file.openedOk())
        return std::nullopt;

    juce::GZIPDecompressorInputStream unzipped(file);
    Channels channels(static_cast<size_t>(c.numChannels),
                      std::vector<float>(static_cast<size_t>(soundCaseLength(c))));
    for (auto& samples : channels)
    {
        const auto bytes = static_cast<int>(samples.size() * sizeof(float));
        if (unzipped.read(samples.data(), bytes) != bytes)
            return std::nullopt;
    }
    return channels;
}

// Where and by how much two renders differ: the first differing sample and the largest error.
inline std::string describeDifference(const SoundCase& c, const Channels& expected,
                                      const Channels& actual)
{
    std::ostringstream text;
    text.precision(9);
    std::optional<std::pair<size_t, size_t>> first;
    double largest = 0.0;
    std::pair<size_t, size_t> largestAt{ 0, 0 };

    for (size_t channel = 0; channel < expected.size() && channel < actual.size(); ++channel)
        for (size_t i = 0; i < expected[channel].size() && i < actual[channel].size(); ++i)
        {
            const float want = expected[channel][i];
            const float got = actual[channel][i];
            if (std::memcmp(&want, &got, sizeof(float)) == 0)
                continue;
            if (!first || i < first->second)
                first = std::make_pair(channel, i);
            const double error = std::abs(static_cast<double>(got) - want);
            if (!(error <= largest)) // NaN counts as the largest
            {
                largest = error;
                largestAt = { channel, i };
            }
        }

    if (!first)
        return "the samples match the reference file, but not the recorded digest";

    const auto [channel, index] = *first;
    text << "case " << c.name << ": first difference at channel " << channel << ", sample " << index
         << " (" << index / c.sampleRate << " s): expected " << expected[channel][index] << ", got "
         << actual[channel][index] << "; largest error " << largest << " at channel "
         << largestAt.first << ", sample " << largestAt.second;
    return text.str();
}

// Fails the current test, with the difference explained, unless the render matches the digest.
inline void expectMatchesRecordedSound(const SoundCase& c, const Channels& actual)
{
    const auto digests = recordedDigests();
    const auto recorded = digests.find(c.name);
    ASSERT_NE(recorded, digests.end())
        << "no digest recorded for case " << c.name << " in " << digestsFile().getFullPathName();

    ASSERT_EQ(actual.size(), static_cast<size_t>(c.numChannels));
    const auto digest = digestOf(actual);
    if (digest == recorded->second)
        return;

    const auto reference = referenceSamples(c);
    ADD_FAILURE() << "the sound of case " << c.name << " changed (digest " << digest
                  << ", recorded " << recorded->second << ")\n"
                  << (reference
                          ? describeDifference(c, *reference, actual)
                          : "no reference samples at " + referenceFileFor(c).getFullPathName())
                  << (soundMachine() == "x86_64" ? "" : " (the reference samples are x86-64's)");
}
} // namespace oxbloom::test
