// Turning the message loop for a while, as a host's message thread does between calls, and as
// often as needed: JUCE's runDispatchLoop can be stopped only once per process.
#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// JUCE's Linux message loop, one message at a time (declared by JUCE's plug-in wrappers too).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace oxbloom::test
{
// Dispatches messages until `done` holds or `milliseconds` have passed; true if `done` held.
inline bool runMessageLoop(
    int milliseconds, const std::function<bool()>& done = [] { return false; })
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}
} // namespace oxbloom::test
