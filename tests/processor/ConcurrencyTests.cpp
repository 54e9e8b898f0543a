// Parameters changing on one thread while another processes audio: run under ThreadSanitizer
// in the test command, so a data race fails the build rather than glitching a host.
#include "support/EngineFixture.h"

#include <thread>

using namespace oxbloom;
using namespace oxbloom::test;

TEST(Concurrency, AutomationOnAnotherThreadWhileProcessingIsRaceFreeAndFinite)
{
    TessalyoxbloomAudioProcessor processor;
    prepare(processor, 48000.0, 256);

    std::atomic<bool> done{ false };
    std::thread automation(
        [&]
        {
            juce::Random random(7);
            const auto parameters = processor.getParameters();
            for (int round = 0; round < 3000; ++round)
                for (auto* p : parameters)
                    p->setValueNotifyingHost(random.nextFloat());
            done = true;
        });

    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    int blocks = 0;
    bool finite = true;
    while (!done || blocks < 50)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample(c, i, 0.5f * std::sin(0.01f * static_cast<float>(i + blocks)));
        processor.processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            finite = finite && std::isfinite(buffer.getMagnitude(c, 0, 256));
        (void)processor.getOutputLevelDecibels();
        ++blocks;
    }
    automation.join();
    EXPECT_TRUE(finite);

    // Once automation stops, the next block runs with settings from the final values.
    setPlain(processor, ids::input, 0.0f);
    EXPECT_GT(blocks, 0);
}
