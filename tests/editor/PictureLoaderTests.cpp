// The editor's pictures decoded ahead: started a moment after the first processor, only where
// there is a display, used by the editor as decoded, whole when the editor opens in the middle
// of decoding, and stopped cleanly by processors that come and go. Run under ThreadSanitizer,
// AddressSanitizer and LeakSanitizer by the test command.
#include "editor/PictureDecoder.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/PictureCompare.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace oxbloom;
using oxbloom::test::runMessageLoop;

namespace
{
const auto decodedAhead = PictureLoader::editorPictures();

bool allDecoded(PictureLoader& loader)
{
    for (const auto& picture : decodedAhead)
        if (loader.decodedPicture(picture).isNull())
            return false;
    return true;
}

// The pictures an editor finds in the image cache.
juce::Image inCache(EmbeddedPicture picture)
{
    return juce::ImageCache::getFromMemory(picture.data, picture.size);
}
} // namespace

TEST(PictureLoader, DecodesAheadOnceTheMessageLoopTurnsAndTheEditorUsesThosePictures)
{
    TessalyoxbloomAudioProcessor processor;
    auto& loader = processor.getPictureLoader();
    EXPECT_FALSE(loader.hasStarted()); // nothing on the creating call itself

    ASSERT_TRUE(runMessageLoop(60000, [&] { return allDecoded(loader); }));

    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    for (const auto& picture : decodedAhead)
        EXPECT_EQ(inCache(picture).getPixelData(), loader.decodedPicture(picture).getPixelData());
}

TEST(PictureLoader, AnEditorOpenedWhileDecodingRunsGetsEveryPictureWhole)
{
    TessalyoxbloomAudioProcessor processor;
    auto& loader = processor.getPictureLoader();
    ASSERT_TRUE(runMessageLoop(60000, [&] { return loader.hasStarted(); }));

    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    for (const auto& picture : decodedAhead)
    {
        SCOPED_TRACE(picture.size);
        const auto expected = decodePicture(picture.data, static_cast<size_t>(picture.size));
        ASSERT_TRUE(expected.isValid());
        EXPECT_EQ(test::pictureDifference(inCache(picture), expected), "");
    }
}

// A host inserting and removing instances, scanning, or closing a project while the pictures
// decode: each loader stops its threads and joins them, and a later one starts afresh.
TEST(PictureLoader, ProcessorsComeAndGoWhileDecodingRuns)
{
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE(round);
        auto first = std::make_unique<TessalyoxbloomAudioProcessor>();
        ASSERT_TRUE(runMessageLoop(60000, [&] { return first->getPictureLoader().hasStarted(); }));
        runMessageLoop(round * 5);

        // A second instance shares the loader, which outlives the first.
        auto second = std::make_unique<TessalyoxbloomAudioProcessor>();
        EXPECT_EQ(&second->getPictureLoader(), &first->getPictureLoader());
        first.reset();

        if (round % 2 == 1)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor(second->createEditor());
            EXPECT_TRUE(inCache(decodedAhead[0]).isValid());
        }

        // Created and destroyed at once, as a scan does: decodes nothing of its own.
        TessalyoxbloomAudioProcessor scanned;
        second.reset();
        juce::ImageCache::releaseUnusedImages();
    }
}

TEST(PictureLoader, NothingIsDecodedWithoutADisplay)
{
    const juce::String display(std::getenv("DISPLAY"));
    unsetenv("DISPLAY");

    TessalyoxbloomAudioProcessor processor;
    runMessageLoop(PictureLoader::startDelayMilliseconds * 4);
    EXPECT_FALSE(processor.getPictureLoader().hasStarted());

    setenv("DISPLAY", display.toRawUTF8(), 1);
}
