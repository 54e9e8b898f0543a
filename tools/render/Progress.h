// A progress bar on the terminal. It appears only when standard error is a terminal and the
// render has already taken a second, so quick renders and scripts stay quiet.
#pragma once

#include <juce_core/juce_core.h>

namespace oxbloom::render
{
class Progress
{
public:
    Progress(juce::int64 totalSamples, double sampleRate, bool enabled);
    ~Progress();

    void update(juce::int64 samplesDone);

    // Completes the bar's line when one was drawn.
    void finish();

private:
    void draw(juce::int64 samplesDone);

    juce::int64 total;
    double rate;
    bool enabled;
    bool shown = false;
    juce::uint32 startedMs;
    juce::uint32 lastDrawMs = 0;
};
} // namespace oxbloom::render
