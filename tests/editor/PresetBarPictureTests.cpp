// The preset bar's real pixels at the editor's sizes and scales, and its open menu as the X
// server shows it: the plate, the name in amber in its window and the changed mark, the shown
// one of A and B lit, and a menu listing the presets.
#include "support/MessageLoop.h"

#include "editor/EditorLayout.h"
#include "editor/PresetBar.h"
#include "editor/pictures/PictureCache.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
class FixedPresets : public PresetBarModel
{
public:
    bool changed = false;
    bool showingB = false;

    std::vector<Entry> entries() const override
    {
        return { { "Hiss Bed", false, true },
                 { "Worn Vinyl", false, true },
                 { "Mine", true, true } };
    }
    juce::String currentName() const override { return "Worn Vinyl"; }
    bool isChanged() const override { return changed; }
    int currentIndex() const override { return 1; }
    juce::Result load(int) override { return juce::Result::ok(); }
    juce::Result save(const juce::String&) override { return juce::Result::ok(); }
    juce::Result rename(int, const juce::String&) override { return juce::Result::ok(); }
    juce::Result remove(int) override { return juce::Result::ok(); }
    bool isShowingB() const override { return showingB; }
    void switchAB() override { showingB = !showingB; }
    void copyShownToOther() override {}
};

juce::Image barPaintedAt(juce::Component& component, float scale)
{
    juce::Image image(juce::Image::ARGB, juce::roundToInt(component.getWidth() * scale),
                      juce::roundToInt(component.getHeight() * scale), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    component.paintEntireComponent(g, true);
    return image;
}

// Pixels of `area` (in the component's own coordinates) that pass `test`.
template <typename Test>
int countPixelsIn(const juce::Image& image, juce::Rectangle<int> area, float scale, Test test)
{
    const auto scaled =
        (area.toFloat() * scale).getSmallestIntegerContainer().getIntersection(image.getBounds());
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = scaled.getY(); y < scaled.getBottom(); ++y)
        for (int x = scaled.getX(); x < scaled.getRight(); ++x)
            if (test(pixels.getPixelColour(x, y)))
                ++count;
    return count;
}

bool isAmberPixel(juce::Colour c)
{
    return c.getRed() > 170 && c.getGreen() > 100 && c.getGreen() < c.getRed() && c.getBlue() < 110;
}

bool isBrassPixel(juce::Colour c)
{
    return c.getRed() > 80 && c.getRed() > c.getBlue() + 30 && c.getGreen() > c.getBlue();
}

juce::Image presetPlate()
{
    return cachedPicture({ BinaryData::preset_plate_png, BinaryData::preset_plate_pngSize });
}
} // namespace

TEST(PresetBarPicture, PlateNameMarkAndABAtThreeSizesAndTwoScales)
{
    struct Size
    {
        int width, height;
    };
    const Size sizes[] = { { 1008, 672 }, { 700, 466 }, { 1500, 1000 } };
    const float scales[] = { 1.0f, 2.0f };

    FixedPresets presets;
    PresetBar bar(presets, presetPlate());
    for (const auto size : sizes)
    {
        bar.setBounds(computeEditorLayout(size.width, size.height).presetBar);
        for (const auto scale : scales)
        {
            SCOPED_TRACE(std::to_string(size.width) + " at " + std::to_string(scale));
            presets.changed = false;
            presets.showingB = false;
            bar.refresh();
            const auto plain = barPaintedAt(bar, scale);

            // The plate's brass frame runs along the bar's top edge, above the buttons.
            const juce::Rectangle<int> top(bar.getWidth() / 4, 0, bar.getWidth() / 2,
                                           bar.getHeight() / 8);
            EXPECT_GT(countPixelsIn(plain, top, scale, isBrassPixel),
                      top.getWidth() * scale * 0.9f);

            // The name in amber inside its window, and nowhere near the buttons.
            const auto window = bar.getMenu().getBounds();
            const auto nameAmber = countPixelsIn(plain, window, scale, isAmberPixel);
            EXPECT_GT(nameAmber, 20 * scale * scale);
            EXPECT_EQ(countPixelsIn(plain, bar.getSaveButton().getBounds(), scale, isAmberPixel),
                      0);

            // The changed mark adds amber to the name.
            presets.changed = true;
            bar.refresh();
            EXPECT_EQ(bar.getShownText(), "Worn Vinyl *");
            const auto marked = barPaintedAt(bar, scale);
            EXPECT_GT(countPixelsIn(marked, window, scale, isAmberPixel), nameAmber);

            // The shown one of A and B is lit; the other is dark.
            const auto lit = [&](const juce::Image& image, juce::Component& button)
            { return countPixelsIn(image, button.getBounds(), scale, isAmberPixel); };
            EXPECT_GT(lit(marked, bar.getAButton()), lit(marked, bar.getBButton()));
            presets.showingB = true;
            bar.refresh();
            const auto onB = barPaintedAt(bar, scale);
            EXPECT_GT(lit(onB, bar.getBButton()), lit(onB, bar.getAButton()));
        }
    }
}

// The menu as a window of its own on the X server, at the bar's three sizes and two scales: it
// opens below the name and paints every row: two headings, the three presets, Rename and Delete,
// each a band of light text over the dark menu.
TEST(PresetBarPicture, TheOpenMenuListsThePresetsInItsOwnWindow)
{
    FixedPresets presets;
    PresetBar bar(presets, presetPlate());
    bar.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    bar.setVisible(true);

    for (const auto width : { 1008, 700, 1500 })
    {
        SCOPED_TRACE(width);
        bar.setBounds(computeEditorLayout(width, width * 2 / 3).presetBar);
        auto& desktop = juce::Desktop::getInstance();
        const auto before = desktop.getNumComponents();
        bar.getMenu().showPopup();
        ASSERT_TRUE(runMessageLoop(2000, [&] { return desktop.getNumComponents() > before; }));
        juce::Component::SafePointer<juce::Component> popup(
            desktop.getComponent(desktop.getNumComponents() - 1));
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup.getComponent(), &bar);

        // Painted at both scales, as a window on a screen of twice the density paints it.
        for (const auto scale : { 1, 2 })
        {
            SCOPED_TRACE("scale " + std::to_string(scale));
            const auto picture = popup->createComponentSnapshot(popup->getLocalBounds(), true,
                                                                static_cast<float>(scale));
            ASSERT_EQ(picture.getHeight(), popup->getHeight() * scale);
            const juce::Image::BitmapData pixels(picture, juce::Image::BitmapData::readOnly);
            const auto frame = 4 * scale;
            int bands = 0;
            bool inBand = false;
            for (int y = frame; y < picture.getHeight() - frame; ++y)
            {
                bool light = false;
                // Inside the menu's frame.
                for (int x = frame; x < picture.getWidth() - frame && !light; ++x)
                    light = pixels.getPixelColour(x, y).getPerceivedBrightness() > 0.45f;
                if (light && !inBand)
                    ++bands;
                inBand = light;
            }
            EXPECT_GE(bands, 7);
        }
        EXPECT_GE(popup->getScreenBounds().getY(), bar.getMenu().getScreenBounds().getBottom() - 2);

        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoop(2000, [&] { return desktop.getNumComponents() == before; });
    }
}
