// A musician's session in miniature: audio on its own thread, automation on another, and the
// message thread saving, loading and opening and closing the editor. Run under
// ThreadSanitizer by the test command.
#include "support/EngineFixture.h"

#include "editor/PluginEditor.h"

#include <BinaryData.h>

#include <thread>

using namespace oxbloom;
using namespace oxbloom::test;

TEST(EditorConcurrency, StateAndEditorOnTheMessageThreadWhileAudioAndAutomationRun)
{
    TessalyoxbloomAudioProcessor processor;
    prepare(processor, 48000.0, 256);

    std::atomic<bool> stop{ false };
    std::atomic<bool> allFinite{ true };

    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            int block = 0;
            while (!stop)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample(
                            c, i, 0.5f * std::sin(0.03f * static_cast<float>(i + 256 * block)));
                processor.processBlock(buffer, midi);
                allFinite = allFinite && std::isfinite(buffer.getMagnitude(0, 256));
                ++block;
            }
        });

    std::thread automation(
        [&]
        {
            juce::Random random(11);
            const auto parameters = processor.getParameters();
            while (!stop)
                for (auto* p : parameters)
                    p->setValueNotifyingHost(random.nextFloat());
        });

    for (int round = 0; round < 20; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        editor->setSize(900 + round, 600);
        dynamic_cast<TessalyoxbloomAudioProcessorEditor&>(*editor).timerCallback();

        const auto state = saveState(processor);
        loadState(processor, state);
        editor.reset();
    }

    stop = true;
    audio.join();
    automation.join();
    EXPECT_TRUE(allFinite);
}

TEST(EditorConcurrency, OpenEditorsShareTheDecodedPictures)
{
    TessalyoxbloomAudioProcessor first;
    TessalyoxbloomAudioProcessor second;
    std::unique_ptr<juce::AudioProcessorEditor> a(first.createEditor());
    const auto* pixels =
        juce::ImageCache::getFromMemory(BinaryData::Knob_mid_png, BinaryData::Knob_mid_pngSize)
            .getPixelData();
    std::unique_ptr<juce::AudioProcessorEditor> b(second.createEditor());
    EXPECT_EQ(
        juce::ImageCache::getFromMemory(BinaryData::Knob_mid_png, BinaryData::Knob_mid_pngSize)
            .getPixelData(),
        pixels);
}
