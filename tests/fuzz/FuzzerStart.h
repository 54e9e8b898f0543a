// What every fuzz target does first: JUCE initialised until the process ends (libFuzzer leaves
// by exit(), and JUCE's shutdown must not race the C++ runtime's static destructors), and with
// OXBLOOM_WRITE_SEEDS=DIR set, the target's seeds written into DIR and the process ended.
#pragma once

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace oxbloom::test
{
inline void startFuzzing(void (*writeSeeds)(const juce::File& folder))
{
    juce::initialiseJuce_GUI();

    if (const char* folder = std::getenv("OXBLOOM_WRITE_SEEDS"))
    {
        writeSeeds(juce::File(juce::String::fromUTF8(folder)));
        juce::shutdownJuce_GUI();
        std::_Exit(0);
    }
}
} // namespace oxbloom::test
