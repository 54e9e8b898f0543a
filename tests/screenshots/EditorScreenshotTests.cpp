// Real pixels of the built VST3's editor, captured from an X server through the project's own
// host, compared with the same editor rendered in-process for the same settings and level.
#include "support/EngineFixture.h"

#include "editor/PluginEditor.h"

#include "EditorScreenshot.h"

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
using Editor = TessalyoxbloomAudioProcessorEditor;

struct Settings
{
    std::vector<std::pair<juce::String, float>> values;
    float level = 0.0f;
};

// Built on demand: the parameter IDs are globals of another file.
Settings defaultsSilent()
{
    return { {}, 0.0f };
}

Settings settingsLoud()
{
    // Every sample reaches the clipper above 0.97, and Mix blends it with the loud input itself,
    // so the level is exact despite the noise.
    return { { { ids::input, 12.0f },
               { ids::output, 6.0f },
               { ids::age, 12.0f },
               { ids::hissVolume, -10.0f },
               { ids::dustVolume, 20.0f },
               { ids::movement, 7.5f },
               { ids::mono, 1.0f },
               { ids::mix, 60.0f } },
             2.0f };
}

juce::Image screenshot(const char* name)
{
    const auto file = juce::File(OXBLOOM_SCREENSHOT_DIR).getChildFile(name);
    auto image = juce::ImageFileFormat::loadFrom(file);
    if (!image.isValid())
        throw std::runtime_error("missing capture " + file.getFullPathName().toStdString());
    return image.convertedToFormat(juce::Image::RGB);
}

// The editor rendered in-process after the same settings and the same audio: as many blocks of
// 512 samples as oxbloom-host processes before its capture.
struct Rendered
{
    juce::Image image;
    std::map<juce::String, juce::Rectangle<int>> regions;
};

Rendered render(const Settings& settings)
{
    constexpr int blockSize = 512;
    TessalyoxbloomAudioProcessor processor;
    prepare(processor, 48000.0, blockSize);
    for (const auto& [id, value] : settings.values)
        setPlain(processor, id, value);
    run(processor, constant(settings.level), oxbloom::host::screenshotAudioBlocks * blockSize,
        blockSize);

    std::unique_ptr<Editor> editor(dynamic_cast<Editor*>(processor.createEditor()));
    editor->timerCallback();

    Rendered result;
    result.image = editor->createComponentSnapshot(editor->getLocalBounds())
                       .convertedToFormat(juce::Image::RGB);
    const char* dials[] = { "Age", "Hiss Volume", "Dust Volume", "Movement" };
    for (int i = 0; i < 4; ++i)
        result.regions[dials[i]] = editor->getEffectDials()[i]->getBounds();
    result.regions["Input"] = editor->getGainFaders()[0]->getBounds();
    result.regions["Output"] = editor->getGainFaders()[1]->getBounds();
    result.regions["Mix"] = editor->getMixDials()[0]->getBounds();
    const char* toggles[] = { "Track", "Mono", "Clip" };
    for (int i = 0; i < 3; ++i)
        result.regions[toggles[i]] = editor->getToggleButtons()[i]->getBounds();
    result.regions["VU meter"] = editor->getVUMeter().getBounds();
    return result;
}

// Mean absolute difference per colour channel over a region, 0 to 255.
double difference(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> region)
{
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    double sum = 0.0;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            const auto ca = da.getPixelColour(x, y);
            const auto cb = db.getPixelColour(x, y);
            sum += std::abs(ca.getRed() - cb.getRed()) + std::abs(ca.getGreen() - cb.getGreen())
                   + std::abs(ca.getBlue() - cb.getBlue());
        }
    return sum / (3.0 * region.getWidth() * region.getHeight());
}
// Pixels whose colour differs clearly between two images.
int changedPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> region)
{
    int changed = 0;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            changed += difference(a, b, { x, y, 1, 1 }) > 20.0 ? 1 : 0;
    return changed;
}
} // namespace

TEST(EditorScreenshot, TheHostedEditorShowsEachControlAtItsParameterValue)
{
    const auto captures =
        std::map<juce::String, juce::Image>{ { "defaults", screenshot("defaults-silent.png") },
                                             { "loud", screenshot("settings-loud.png") } };
    const auto expected =
        std::map<juce::String, Rendered>{ { "defaults", render(defaultsSilent()) },
                                          { "loud", render(settingsLoud()) } };

    for (const auto& [name, capture] : captures)
    {
        SCOPED_TRACE(name);
        const auto& same = expected.at(name);
        const auto& other = expected.at(name == "defaults" ? "loud" : "defaults");
        ASSERT_EQ(capture.getBounds(), same.image.getBounds());

        EXPECT_LT(difference(capture, same.image, capture.getBounds()), 2.0) << "whole window";

        // Every control but Track and Clip differs between the two settings, so each region
        // of the capture must match the render of its own settings, and not the other one.
        for (const auto& [control, region] : same.regions)
        {
            const auto matching = difference(capture, same.image, region);
            EXPECT_LT(matching, 0.25) << control;
            if (control != "Track" && control != "Clip")
            {
                EXPECT_GT(difference(capture, other.image, region), 4.0 * matching + 0.3)
                    << control;
            }
        }
    }
}

TEST(EditorScreenshot, TheNeedleMovesWhenAudioIsProcessed)
{
    const auto silent = screenshot("defaults-silent.png");
    const auto loud = screenshot("settings-loud.png");
    const auto meter = render(defaultsSilent()).regions.at("VU meter");
    EXPECT_GT(changedPixels(silent, loud, meter), 250) << "the needle of either capture";
}
