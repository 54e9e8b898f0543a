// The editor's backdrop is kept as an image of what it draws: copying from that image must give
// exactly the pixels drawing it directly gives, for the whole window and any region of it, at
// every scale a window is shown at.
#include "editor/Backdrop.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace oxbloom;
using oxbloom::test::pictureDifference;

namespace
{
// `area` of the component painted as a window at `scale` paints it: a uniform scale, and an
// origin on whole physical pixels.
juce::Image painted(juce::Component& component, float scale, juce::Rectangle<int> area)
{
    juce::Image image(juce::Image::ARGB, static_cast<int>(std::ceil(area.getWidth() * scale)),
                      static_cast<int>(std::ceil(area.getHeight() * scale)), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    g.setOrigin(-area.getPosition());
    component.paintEntireComponent(g, true);
    return image;
}
} // namespace

TEST(Backdrop, TheKeptImageGivesThePixelsOfDrawingDirectly)
{
    struct Case
    {
        int width, height;
        float scale;
    };
    // The default size on a 1920-pixel display, sizes whose scaled width is not whole, and the
    // scales hosts and desktops use.
    const Case cases[] = { { 1008, 672, 1.0f }, { 1008, 672, 2.0f }, { 1007, 671, 1.25f },
                           { 700, 466, 1.5f },  { 700, 466, 0.75f }, { 1500, 1000, 1.0f },
                           { 1212, 808, 1.75f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.scale));
        Backdrop kept, direct;
        direct.setBufferedToImage(false);
        for (auto* backdrop : { &kept, &direct })
            backdrop->setSize(c.width, c.height);

        // The whole window, then regions as a window repaints them (on whole physical pixels):
        // across the header and the background's edge, and inside the background.
        const juce::Rectangle<int> areas[] = { { 0, 0, c.width, c.height },
                                               { 8, 32, c.width / 2, c.height / 4 },
                                               { c.width / 2 & ~3, c.height / 2 & ~3, 64, 48 } };
        for (const auto& area : areas)
        {
            SCOPED_TRACE(area.toString().toStdString());
            EXPECT_EQ(
                pictureDifference(painted(kept, c.scale, area), painted(direct, c.scale, area)),
                "");
        }
    }
}
