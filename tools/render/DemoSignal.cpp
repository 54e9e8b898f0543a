#include "DemoSignal.h"

#include <cmath>

namespace oxbloom::render
{
namespace
{
constexpr double tempo = 100.0; // beats per minute
constexpr double beatSeconds = 60.0 / tempo;
constexpr int beatsPerBar = 4;
constexpr int bars = 2;
constexpr double tailSeconds = 1.2; // room for the last notes to ring out
constexpr float demoPeak = 0.5f;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

double frequencyOf(int midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

struct Note
{
    double startBeat;
    double lengthBeats;
    int midiNote;
    double level;
    double pan; // -1 left, +1 right
};

// A phrase in A minor, in eighths and quarters, ending on the tonic.
const Note melody[] = {
    { 0.0, 0.5, 76, 0.30, 0.25 }, { 0.5, 0.5, 74, 0.26, 0.25 }, { 1.0, 1.0, 72, 0.30, 0.25 },
    { 2.0, 0.5, 69, 0.26, 0.25 }, { 2.5, 0.5, 71, 0.26, 0.25 }, { 3.0, 1.0, 72, 0.30, 0.25 },
    { 4.0, 0.5, 74, 0.30, 0.25 }, { 4.5, 0.5, 76, 0.28, 0.25 }, { 5.0, 1.0, 79, 0.32, 0.25 },
    { 6.0, 0.5, 76, 0.26, 0.25 }, { 6.5, 0.5, 72, 0.26, 0.25 }, { 7.0, 2.0, 69, 0.32, 0.25 },
};

const Note bass[] = {
    { 0.0, 2.0, 45, 0.34, -0.2 },
    { 2.0, 2.0, 41, 0.34, -0.2 },
    { 4.0, 2.0, 43, 0.34, -0.2 },
    { 6.0, 3.0, 45, 0.34, -0.2 },
};

// A plucked tone: a few harmonics with a soft attack and an exponential decay.
double pluck(double t, double length, double frequency)
{
    if (t < 0.0 || t > length + 0.6)
        return 0.0;

    const double attack = juce::jmin(1.0, t / 0.004);
    const double release = t > length ? std::exp(-(t - length) / 0.08) : 1.0;
    const double envelope = attack * release * std::exp(-t / 0.9);
    const double phase = twoPi * frequency * t;
    const double tone = std::sin(phase) + 0.45 * std::sin(2.0 * phase) * std::exp(-t / 0.3)
                        + 0.2 * std::sin(3.0 * phase) * std::exp(-t / 0.15);
    return envelope * tone;
}

// A kick: a sine falling from 120 Hz to 45 Hz with a short decay.
double kick(double t)
{
    if (t < 0.0 || t > 0.5)
        return 0.0;

    const double phase = twoPi * (45.0 * t + (120.0 - 45.0) * 0.03 * (1.0 - std::exp(-t / 0.03)));
    return std::sin(phase) * std::exp(-t / 0.12);
}

// A snare: a tone at 190 Hz under a burst of noise.
double snare(double t, double noise)
{
    if (t < 0.0 || t > 0.35)
        return 0.0;

    return 0.5 * std::sin(twoPi * 190.0 * t) * std::exp(-t / 0.05)
           + 0.6 * noise * std::exp(-t / 0.07);
}

double hat(double t, double noise)
{
    if (t < 0.0 || t > 0.1)
        return 0.0;

    return noise * std::exp(-t / 0.015);
}

void addNote(juce::AudioBuffer<float>& buffer, double sampleRate, const Note& note)
{
    const double start = note.startBeat * beatSeconds;
    const double length = note.lengthBeats * beatSeconds;
    const double frequency = frequencyOf(note.midiNote);
    const int first = static_cast<int>(start * sampleRate);
    const int last =
        juce::jmin(buffer.getNumSamples(), static_cast<int>((start + length + 0.6) * sampleRate));
    const double gains[2] = { note.level * std::sqrt(0.5 * (1.0 - note.pan)),
                              note.level * std::sqrt(0.5 * (1.0 + note.pan)) };

    for (int i = first; i < last; ++i)
    {
        const double value = pluck(i / sampleRate - start, length, frequency);
        for (int channel = 0; channel < 2; ++channel)
            buffer.addSample(channel, i, static_cast<float>(gains[channel] * value));
    }
}
} // namespace

juce::AudioBuffer<float> synthesizeDemo(double sampleRate)
{
    const double seconds = bars * beatsPerBar * beatSeconds + tailSeconds;
    juce::AudioBuffer<float> buffer(2, static_cast<int>(seconds * sampleRate));
    buffer.clear();

    for (const auto& note : melody)
        addNote(buffer, sampleRate, note);
    for (const auto& note : bass)
        addNote(buffer, sampleRate, note);

    // The drum pulse: kick on every beat, snare on two and four, hi-hat on the off-beats. The
    // noise comes from a fixed seed, so every render is the same.
    juce::Random noise(20240611);
    const int beats = bars * beatsPerBar;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const double t = i / sampleRate;
        const double beat = t / beatSeconds;
        const int beatIndex = static_cast<int>(beat);
        const double sinceBeat = t - beatIndex * beatSeconds;
        const double sinceOffBeat = t - (beatIndex + 0.5) * beatSeconds;
        const double white = 2.0 * noise.nextDouble() - 1.0;

        double drums = 0.0;
        if (beatIndex < beats)
        {
            drums += 0.55 * kick(sinceBeat);
            if (beatIndex % 2 == 1)
                drums += 0.30 * snare(sinceBeat, white);
            drums += 0.10 * hat(sinceOffBeat, white);
        }
        else if (beatIndex == beats)
        {
            drums += 0.55 * kick(sinceBeat); // the closing downbeat
        }

        for (int channel = 0; channel < 2; ++channel)
            buffer.addSample(channel, i, static_cast<float>(drums));
    }

    // Leave headroom: the demo peaks at -6 dBFS, so Input can drive the plug-in harder.
    const float peak = juce::jmax(buffer.getMagnitude(0, 0, buffer.getNumSamples()),
                                  buffer.getMagnitude(1, 0, buffer.getNumSamples()));
    if (peak > 0.0f)
        buffer.applyGain(demoPeak / peak);
    return buffer;
}
} // namespace oxbloom::render
