/*
 * Draws a progress bar on standard error, each draw starting with a carriage return so that it
 * covers the one before. update() decides from the elapsed time whether a draw is due, and
 * finish() draws the full bar and ends its line. The destructor calls finish() too, so an
 * exception that unwinds the render still ends the line.
 */
#include "Progress.h"

#include <cstdio>
#include <unistd.h>

namespace oxbloom::render
{
namespace
{
constexpr juce::uint32 delayBeforeShowingMs = 1000;
constexpr juce::uint32 redrawIntervalMs = 100;
constexpr int barWidth = 40;
} // namespace

Progress::Progress(juce::int64 totalSamples, double sampleRate, bool wanted)
    : total(totalSamples)
    , rate(sampleRate)
    , enabled(wanted && ::isatty(STDERR_FILENO) != 0)
    , startedMs(juce::Time::getMillisecondCounter())
{
}

Progress::~Progress()
{
    finish();
}

void Progress::update(juce::int64 samplesDone)
{
    if (!enabled)
        return;

    const auto now = juce::Time::getMillisecondCounter();
    // Unsigned differences stay right when the millisecond counter wraps past zero. The interval
    // counts only once a bar is shown, as `lastDrawMs` means nothing before.
    if (now - startedMs < delayBeforeShowingMs || (shown && now - lastDrawMs < redrawIntervalMs))
        return;

    lastDrawMs = now;
    shown = true;
    draw(samplesDone);
}

void Progress::finish()
{
    if (!shown)
        return;

    draw(total);
    std::fputc('\n', stderr);
    shown = false;
    enabled = false;
}

void Progress::draw(juce::int64 samplesDone)
{
    const double fraction =
        total > 0
            ? juce::jlimit(0.0, 1.0, static_cast<double>(samplesDone) / static_cast<double>(total))
            : 1.0;
    const int filled = juce::roundToInt(fraction * barWidth);

    char bar[barWidth + 1];
    for (int i = 0; i < barWidth; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[barWidth] = '\0';

    std::fprintf(stderr, "\rrendering [%s] %3d%%  %.1f of %.1f s", bar,
                 juce::roundToInt(fraction * 100.0), static_cast<double>(samplesDone) / rate,
                 static_cast<double>(total) / rate);
    std::fflush(stderr);
}
} // namespace oxbloom::render
