// GoogleTest entry point with JUCE's message manager running on the test thread, as a host's
// message thread would be.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // JUCE installs its X error handlers only when it believes an application is running;
    // without them Xlib exits on the first harmless error of a window's life.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return nullptr; };

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
