// A musician's session in miniature: audio on its own thread, automation on another, and the
// message thread saving, loading and opening and closing the editor. Run under
// ThreadSanitizer by the test command.
#include "support/EngineFixture.h"

#include "editor/PluginEditor.h"
#include "editor/pictures/FilmStripPixelData.h"
#include "editor/pictures/PictureCache.h"
#include "support/MessageLoop.h"
#include "support/PictureCompare.h"

#include <BinaryData.h>

#include <thread>

using namespace oxbloom;
using namespace oxbloom::test;

// Runs three threads against one processor for twenty rounds. The check on the samples is the
// small part; the overlap of the calls is what gives ThreadSanitizer something to examine.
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
                // Refilled for every block, since processBlock overwrites the buffer with its
                // output. Counting from 256 * block keeps the sine continuous: block 1 starts at
                // sample 256, where block 0 stopped.
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample(
                            c, i, 0.5f * std::sin(0.03f * static_cast<float>(i + 256 * block)));
                processor.processBlock(buffer, midi);
                // Only this thread writes the flag while it runs, so reading it and storing it
                // back cannot lose an update.
                allFinite = allFinite && std::isfinite(buffer.getMagnitude(0, 256));
                ++block;
            }
        });

    std::thread automation(
        [&]
        {
            // A fixed seed repeats the same values on each run, though not the same timing between
            // threads.
            juce::Random random(11);
            const auto parameters = processor.getParameters();
            while (!stop)
                for (auto* p : parameters)
                    p->setValueNotifyingHost(random.nextFloat());
        });

    for (int round = 0; round < 20; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        // A new width each round, 900 to 919, so no editor can simply reuse the layout of the
        // last.
        editor->setSize(900 + round, 600);
        // Called by hand because this loop never runs the message loop, so the editor's timer
        // would not fire by itself.
        dynamic_cast<TessalyoxbloomAudioProcessorEditor&>(*editor).timerCallback();

        const auto state = saveState(processor);
        loadState(processor, state);
        // The editor refers to its processor and has to go first; closing it each round also tests
        // teardown while both threads run.
        editor.reset();
    }

    // Both threads loop until this is set, so joining before it would never return.
    stop = true;
    audio.join();
    automation.join();
    EXPECT_TRUE(allFinite);
}

// Follows the picture cache through an editor's life: empty before, full once painted, two fewer
// after a release, full again after a resize, empty at the end.
TEST(EditorConcurrency, PicturesAreHeldOnlyWhileAnEditorShowsThem)
{
    // Counts the embedded resources that have a picture in the cache. Comparing it with
    // namedResourceListSize relies on every embedded resource being a picture the editor uses.
    const auto cached = []
    {
        int count = 0;
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            int size = 0;
            const auto* data = BinaryData::getNamedResource(BinaryData::namedResourceList[i], size);
            count += findCachedPicture({ data, size }).isValid() ? 1 : 0;
        }
        return count;
    };

    // The cache is shared by the whole process, so pictures left by earlier tests are dropped
    // before counting.
    juce::ImageCache::releaseUnusedImages();
    auto processor = std::make_unique<TessalyoxbloomAudioProcessor>();
    runMessageLoop(300);
    EXPECT_EQ(cached(), 0);

    std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
    editor->setSize(1200, 800);
    // Painting the whole editor brings in each picture, and the result is kept to compare with the
    // repaint after the release.
    const auto snapshot = editor->createComponentSnapshot(editor->getLocalBounds());
    EXPECT_EQ(cached(), BinaryData::namedResourceListSize);
    for (const auto* strip :
         { BinaryData::Knob_mid_png, BinaryData::Ver_slider_png, BinaryData::vu_meter_png })
    {
        const auto image = findCachedPicture({ strip, 0 });
        const auto* pixels = dynamic_cast<const FilmStripPixelData*>(image.getPixelData());
        ASSERT_NE(pixels, nullptr);
        // Some frames have been decoded but not the whole strip, which is the memory the strip
        // type saves.
        EXPECT_GE(pixels->framesHeld(), 1u);
        EXPECT_FALSE(pixels->isDecodedWhole());
    }

    // Open, only the background and the logo go when the cache lets unused pictures go: the
    // editor keeps what it drew of them, repaints from that without decoding them again, and
    // decodes them again only to draw them at a new size.
    juce::ImageCache::releaseUnusedImages();
    const EmbeddedPicture backdropPictures[] = {
        { BinaryData::back_a_png, BinaryData::back_a_pngSize },
        { BinaryData::logo_png, BinaryData::logo_pngSize },
    };
    EXPECT_EQ(cached(), BinaryData::namedResourceListSize - 2);
    for (const auto& picture : backdropPictures)
        EXPECT_TRUE(findCachedPicture(picture).isNull());
    EXPECT_EQ(oxbloom::test::pictureDifference(
                  editor->createComponentSnapshot(editor->getLocalBounds()), snapshot),
              "");
    // Counted again after the repaint: still two short, so the matching pixels came from what the
    // editor kept.
    EXPECT_EQ(cached(), BinaryData::namedResourceListSize - 2);
    editor->setSize(900, 600);
    EXPECT_TRUE(editor->createComponentSnapshot(editor->getLocalBounds()).isValid());
    EXPECT_EQ(cached(), BinaryData::namedResourceListSize);

    // Closed, the cache lets the pictures go.
    editor.reset();
    processor.reset();
    juce::ImageCache::releaseUnusedImages();
    EXPECT_EQ(cached(), 0);
}

// Editors open, paint and close on the message thread while processors come and go, and another
// thread reads frames of the strips those editors share (as a second host thread painting an
// offscreen copy would).
TEST(EditorConcurrency, EditorsPaintWhileProcessorsComeAndGoAndStripsAreReadElsewhere)
{
    // These references outlive the editor that loaded them, so the strips stay valid for the
    // reader even when the cache is released.
    juce::Image strips[3];
    {
        TessalyoxbloomAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        strips[0] = findCachedPicture({ BinaryData::Knob_mid_png, 0 });
        strips[1] = findCachedPicture({ BinaryData::Ver_slider_png, 0 });
        strips[2] = findCachedPicture({ BinaryData::vu_meter_png, 0 });
    }
    for (const auto& strip : strips)
        ASSERT_TRUE(strip.isValid());

    std::atomic<bool> stop{ false };
    std::atomic<int> reads{ 0 };
    std::thread reader(
        [&]
        {
            juce::Random random(5);
            while (!stop)
            {
                const auto& strip = strips[random.nextInt(3)];
                // Leaves room for the eight rows read: in a strip 100 high the start is at most
                // 91, and the last row read is 98.
                const auto row = random.nextInt(strip.getHeight() - 8);
                const juce::Image::BitmapData pixels(strip, 0, row, strip.getWidth(), 8);
                int sum = 0;
                for (int y = 0; y < 8; ++y)
                    sum += pixels.getLinePointer(y)[pixels.width * pixels.pixelStride - 1];
                // Bytes never sum below zero, so each pass adds one; using the sum keeps the pixel
                // reads from being dropped as unused.
                reads += sum >= 0 ? 1 : 0;
            }
        });

    for (int round = 0; round < 6; ++round)
    {
        auto processor = std::make_unique<TessalyoxbloomAudioProcessor>();
        prepare(*processor, 48000.0, 256);
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
        editor->setSize(900 + 40 * round, 600 + 20 * round);
        for (auto* slider : editor->getChildren())
            slider->repaint();
        const auto snapshot = editor->createComponentSnapshot(editor->getLocalBounds());
        EXPECT_TRUE(snapshot.isValid());
        editor.reset();
        processor.reset();
        // Releasing on rounds 1, 3 and 5 only makes some editors open on a full cache and others
        // just after a release.
        if (round % 2 == 1)
            juce::ImageCache::releaseUnusedImages();
    }

    stop = true;
    reader.join();
    // Guards against a pass in which the reader never got to run.
    EXPECT_GT(reads.load(), 0);
}

TEST(EditorConcurrency, OpenEditorsShareTheDecodedPictures)
{
    TessalyoxbloomAudioProcessor first;
    TessalyoxbloomAudioProcessor second;
    std::unique_ptr<juce::AudioProcessorEditor> a(first.createEditor());
    // Only an address to compare. Editor a stays open, which keeps these pixels alive, so a second
    // decode could not land at the same address by chance.
    const auto* pixels =
        juce::ImageCache::getFromMemory(BinaryData::Knob_mid_png, BinaryData::Knob_mid_pngSize)
            .getPixelData();
    std::unique_ptr<juce::AudioProcessorEditor> b(second.createEditor());
    EXPECT_EQ(
        juce::ImageCache::getFromMemory(BinaryData::Knob_mid_png, BinaryData::Knob_mid_pngSize)
            .getPixelData(),
        pixels);
}
