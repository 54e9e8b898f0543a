// The aliasing table: sines at 997, 2999, 6007 and 9001 Hz, at -6 and 0 dBFS, through Age 0, 15
// and 30, Input 0, +12 and +20 dB, the clipper on and off, at 44.1 and 48 kHz, in Standard and
// in High. For each row, the strongest spectral line in 20 Hz to 20 kHz that is no harmonic of
// the tone, relative to the tone (tests/support/ToneAnalysis.h), and whether the clipper cuts.
// High's targets: -90 dB where the clipper does not cut, -60 dB where it does. The noise bed
// (Hiss and Dust at their minimum) is taken out by turning the tone over (renderToneAlone).
//
//   oxbloom_aliasing [--markdown]
//
// Prints the table (as Markdown with --markdown, for docs/performance.md) and a summary; exits 1
// if a row of High misses its target. A measuring tool like the benchmarks, not a test.
#include "support/ToneAnalysis.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstring>
#include <future>
#include <vector>

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
struct Result
{
    ToneCase tone;
    bool cuts = false;
    ToneReading standard, high;
    double target() const { return cuts ? -60.0 : -90.0; }
    bool met() const { return high.strongestOtherDb <= target(); }
};

Result measure(ToneCase tone)
{
    Result result;
    result.tone = tone;
    result.cuts = clipperCuts(tone);
    tone.high = false;
    result.standard = readTone(renderToneAlone(tone), tone.sampleRate, tone.frequency);
    tone.high = true;
    result.high = readTone(renderToneAlone(tone), tone.sampleRate, tone.frequency);
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const bool markdown = argc > 1 && std::strcmp(argv[1], "--markdown") == 0;

    std::vector<ToneCase> grid;
    for (double rate : { 44100.0, 48000.0 })
        for (double frequency : { 997.0, 2999.0, 6007.0, 9001.0 })
            for (double level : { -6.0, 0.0 })
                for (float age : { 0.0f, 15.0f, 30.0f })
                    for (float input : { 0.0f, 12.0f, 20.0f })
                        for (bool clip : { false, true })
                            grid.push_back({ rate, frequency, level, age, input, clip, false });

    // Rows on every core, printed in order.
    std::vector<std::future<Result>> pending;
    for (const auto& tone : grid)
        pending.push_back(std::async(std::launch::async, measure, tone));

    if (markdown)
        std::printf("| Rate | Tone | Level | Age | Input | Clip | Clipper | Standard | High | "
                    "Target |\n|---|---|---|---|---|---|---|---|---|---|\n");
    else
        std::printf("%-6s %-5s %-5s %-4s %-6s %-5s %-8s %9s %9s %7s\n", "rate", "tone", "dBFS",
                    "Age", "Input", "Clip", "clipper", "Standard", "High", "target");

    int missed = 0;
    double worstCut = -300.0, worstUncut = -300.0, worstStandard = -300.0;
    for (auto& future : pending)
    {
        const auto r = future.get();
        const auto& t = r.tone;
        missed += r.met() ? 0 : 1;
        (r.cuts ? worstCut : worstUncut) =
            std::max(r.cuts ? worstCut : worstUncut, r.high.strongestOtherDb);
        worstStandard = std::max(worstStandard, r.standard.strongestOtherDb);
        if (markdown)
            std::printf("| %.1f kHz | %.0f Hz | %.0f dBFS | %.0f | %+.0f dB | %s | %s | %.1f dB | "
                        "%.1f dB | %.0f dB%s |\n",
                        t.sampleRate / 1000.0, t.frequency, t.levelDb, t.age, t.inputDb,
                        t.clip ? "on" : "off", r.cuts ? "cuts" : "-", r.standard.strongestOtherDb,
                        r.high.strongestOtherDb, r.target(), r.met() ? "" : " (missed)");
        else
            std::printf(
                "%-6.0f %-5.0f %-5.0f %-4.0f %-+6.0f %-5s %-8s %9.1f %9.1f %7.0f  at %.0f Hz%s\n",
                t.sampleRate, t.frequency, t.levelDb, t.age, t.inputDb, t.clip ? "on" : "off",
                r.cuts ? "cuts" : "-", r.standard.strongestOtherDb, r.high.strongestOtherDb,
                r.target(), r.high.strongestOtherHz, r.met() ? "" : "  MISSED");
    }

    std::printf(
        "\n%zu rows. Worst Standard row: %.1f dB. Worst High row: %.1f dB where the clipper "
        "does not cut (target -90 dB), %.1f dB where it cuts (target -60 dB). %d missed.\n",
        grid.size(), worstStandard, worstUncut, worstCut, missed);
    return missed == 0 ? 0 : 1;
}
