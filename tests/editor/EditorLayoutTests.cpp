// The editor's geometry and default size as pure arithmetic: no window needed.
#include "editor/EditorLayout.h"
#include "editor/EditorSize.h"

#include <gtest/gtest.h>

#include <vector>

using namespace oxbloom;

using R = juce::Rectangle<int>;

// Round numbers make each share of the window easy to check by hand: the header is a tenth of the
// height, and the second fader starts nine fader widths after the first, at 150 + 9 * 90 = 960.
TEST(EditorLayout, At1200By800EverythingSitsWhereTheDesignPutsIt)
{
    const auto layout = computeEditorLayout(1200, 800);

    EXPECT_EQ(layout.header, R(0, 0, 1200, 80));
    EXPECT_EQ(layout.descriptionLabel, R(240, 0, 348, 80));
    EXPECT_EQ(layout.presetBar, R(600, 12, 576, 56));
    EXPECT_FLOAT_EQ(layout.descriptionFontHeight, 18.0f);
    EXPECT_EQ(layout.gainFaders[0], R(150, 208, 90, 480));
    EXPECT_EQ(layout.gainFaders[1], R(960, 208, 90, 480));
    EXPECT_EQ(layout.gainTextBoxWidth, 90);

    // The gaps are 179, 180 and 179 because the step between dials is a fraction that is only cut
    // to whole pixels in each final position.
    const int dialX[] = { 264, 443, 623, 802 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(layout.effectDials[i], R(dialX[i], 463, 132, 132)) << i;
    // Four fifths of the dial's width, cut to a whole number: 132 gives 105.6 and so 105, as the
    // Mix dial's 108 gives 86.
    EXPECT_EQ(layout.effectTextBoxWidth, 105);

    const int toggleX[] = { 480, 558, 636 };
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(layout.toggleButtons[i], R(toggleX[i], 664, 78, 78)) << i;

    EXPECT_EQ(layout.vuMeter, R(413, 144, 360, 240));
    EXPECT_EQ(layout.qualitySwitch, R(534, 400, 120, 48));
    // Fits between the meter, which ends at 413 + 360 = 773, and the output fader at 960, leaving
    // 40 and 39 pixels on its two sides.
    EXPECT_EQ(layout.mixDial, R(813, 200, 108, 108));
    EXPECT_EQ(layout.mixTextBoxWidth, 86);
    EXPECT_EQ(layout.background, juce::Rectangle<float>(60.0f, 104.0f, 1080.0f, 656.0f));
}

// The controls added to the design, the Quality switch under the meter and the Mix dial beside
// it, touch no other control nor each other at any size a display allows, and stay on the panel.
TEST(EditorLayout, TheAddedControlsTouchNoOtherControlAtAnySize)
{
    // A step of 7 moves through the remainders of a division by 3, so the truncated height is
    // tried with different fractions lost: 600 gives 400, 607 gives 404 and 614 gives 409.
    for (int width = 600; width <= 2400; width += 7)
    {
        const auto layout = computeEditorLayout(width, width * 2 / 3);
        SCOPED_TRACE(width);
        std::vector<R> others{ layout.vuMeter };
        others.insert(others.end(), layout.effectDials.begin(), layout.effectDials.end());
        others.insert(others.end(), layout.gainFaders.begin(), layout.gainFaders.end());
        others.insert(others.end(), layout.toggleButtons.begin(), layout.toggleButtons.end());

        for (const auto& added : { layout.qualitySwitch, layout.mixDial })
        {
            // Rectangles that merely share an edge do not intersect in JUCE, so this demands no
            // overlap rather than a gap.
            for (const auto& other : others)
                EXPECT_FALSE(added.intersects(other))
                    << added.toString() << " " << other.toString();
            EXPECT_TRUE(layout.background.contains(added.toFloat())) << added.toString();
        }
        EXPECT_FALSE(layout.qualitySwitch.intersects(layout.mixDial));
    }
}

// The preset bar shares the header with the logo (drawn over its first fifth) and the
// description, touching neither, and stays inside the header and the window at any size.
TEST(EditorLayout, ThePresetBarSharesTheHeaderWithTheLogoAndTheDescription)
{
    for (int width = 600; width <= 2400; width += 7)
    {
        const auto layout = computeEditorLayout(width, width * 2 / 3);
        SCOPED_TRACE(width);
        // The layout has no field for the logo, so its place is worked out here and must be kept
        // in step with the drawing. At 655 it spans 13 to 124, and the description starts at 131.
        const R logo(static_cast<int>(0.02 * width), 0, static_cast<int>(0.17 * width),
                     layout.header.getHeight());
        EXPECT_TRUE(layout.header.contains(layout.presetBar)) << layout.presetBar.toString();
        EXPECT_FALSE(layout.presetBar.intersects(layout.descriptionLabel));
        EXPECT_FALSE(layout.presetBar.intersects(logo));
        EXPECT_FALSE(layout.descriptionLabel.intersects(logo));
        // Stricter than the containment above, which would still accept a bar ending exactly at
        // the window's right edge.
        EXPECT_LT(layout.presetBar.getRight(), width);
    }
}

TEST(EditorLayout, AtAnOddSizePositionsAccumulateBeforeTruncation)
{
    // 655 x 436, the smallest size on a 1920-pixel display.
    const auto layout = computeEditorLayout(655, 436);

    EXPECT_EQ(layout.header, R(0, 0, 655, 43));
    EXPECT_EQ(layout.descriptionLabel, R(131, 0, 189, 43));
    EXPECT_EQ(layout.presetBar, R(327, 6, 314, 30));
    // In proportion to the width, 18 at 1200 would become 9.825 here, so this size reaches the
    // lower limit.
    EXPECT_FLOAT_EQ(layout.descriptionFontHeight, 10.0f) << "never below 10";
    EXPECT_EQ(layout.gainFaders[0], R(81, 113, 49, 261));
    // 81.875 + 9 * 49.125 = 523.999..., not 81 + 9 * 49.
    EXPECT_EQ(layout.gainFaders[1], R(524, 113, 49, 261));
    EXPECT_EQ(layout.gainTextBoxWidth, 49);

    // R = 130, so 143.0 + i * 97.988: truncating each step instead would give 143, 240, 337, 434.
    const int dialX[] = { 143, 240, 338, 436 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(layout.effectDials[i], R(dialX[i], 252, 72, 72)) << i;
    EXPECT_EQ(layout.effectTextBoxWidth, 57);

    // A button takes 78 of 1200 pixels, which is 42.575 here: 262, 304.575 and 347.15 before
    // truncation. Adding the truncated 42 twice would put the last one at 346.
    const int toggleX[] = { 262, 304, 347 };
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(layout.toggleButtons[i], R(toggleX[i], 361, 42, 42)) << i;
    EXPECT_EQ(layout.vuMeter, R(225, 78, 196, 130));
}

TEST(EditorSize, DefaultSizeAndLimitsFollowTheDisplayWidth)
{
    struct Case
    {
        float displayWidth;
        int width;
        int height;
        int minWidth;
        int minHeight;
        int maxWidth;
        int maxHeight;
    };
    // The 1366 row shows that fractions are carried: the default is 819.6, shown as 819, and its
    // double is 1639, not 1638. The last two rows sit on either side of a step at 1080, where the
    // narrower display gets the larger window.
    const Case cases[] = {
        { 1920.0f, 1008, 672, 655, 436, 2016, 1344 }, { 2560.0f, 1152, 768, 748, 499, 2304, 1536 },
        { 1366.0f, 819, 546, 532, 355, 1639, 1092 },  { 1000.0f, 675, 450, 438, 292, 1350, 900 },
        { 1080.0f, 648, 432, 421, 280, 1296, 864 },   { 1079.0f, 728, 485, 473, 315, 1456, 971 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.displayWidth);
        const auto rules = editorSizeRulesFor(c.displayWidth, 1.5, 0.75);
        EXPECT_EQ(static_cast<int>(rules.defaultWidth), c.width);
        EXPECT_EQ(static_cast<int>(rules.defaultHeight), c.height);
        EXPECT_EQ(rules.minimumWidth, c.minWidth);
        EXPECT_EQ(rules.minimumHeight, c.minHeight);
        EXPECT_EQ(rules.maximumWidth, c.maxWidth);
        EXPECT_EQ(rules.maximumHeight, c.maxHeight);
    }
}
