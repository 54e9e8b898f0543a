// The focus mark in pixels, painted as a window paints the editor at three sizes and two scales:
// after Tab it is drawn around the focused control, in amber, and nowhere else; with no control
// focused from the keyboard (at first, after a click) the editor's pixels are exactly those of
// an editor that was never focused.
#include "KeyboardEditor.h"

#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
juce::Image paintedAt(juce::Component& component, float scale)
{
    juce::Image image(juce::Image::ARGB, static_cast<int>(std::ceil(component.getWidth() * scale)),
                      static_cast<int>(std::ceil(component.getHeight() * scale)), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    component.paintEntireComponent(g, true);
    return image;
}

// The area of `image` at `scale` that covers `area` of the component, rounded outwards.
juce::Rectangle<int> scaled(juce::Rectangle<int> area, float scale)
{
    return (area.toFloat() * scale).getSmallestIntegerContainer();
}

bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance
           && std::abs(a.getGreen() - b.getGreen()) <= tolerance
           && std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

struct Changes
{
    int inside = 0;  // within the allowed area
    int outside = 0; // anywhere else
    juce::Rectangle<int> bounds;
};

Changes changesBetween(const juce::Image& before, const juce::Image& after,
                       juce::Rectangle<int> allowed)
{
    const juce::Image::BitmapData a(before, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b(after, juce::Image::BitmapData::readOnly);
    Changes changes;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            if (a.getPixelColour(x, y) != b.getPixelColour(x, y))
            {
                (allowed.contains(x, y) ? changes.inside : changes.outside)++;
                changes.bounds = changes.bounds.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                                          : changes.bounds.getUnion({ x, y, 1, 1 });
            }
    return changes;
}
} // namespace

TEST(FocusMark, DrawnAroundTheFocusedControlAfterTabAndNowhereWithoutIt)
{
    const juce::Colour amber{ 0xFFF0A43A };
    struct Size
    {
        int width, height;
    };
    const Size sizes[] = { { 1008, 672 }, { 700, 466 }, { 1500, 1000 } };
    const float scales[] = { 1.0f, 2.0f };
    // A button of the preset bar, a fader, the meter, a switch and a dial, as Tab reaches them
    // from the first.
    const std::vector<std::pair<juce::String, int>> tabsTo{
        { "Save preset", 4 }, { "Input", 8 }, { "VU Meter", 9 }, { "Quality", 11 }, { "Age", 12 }
    };
    // JUCE's text buttons also deepen their own colour while focused.
    const juce::StringArray drawItsOwnFocus{ "Save preset" };

    TessalyoxbloomAudioProcessor processor;
    KeyboardEditor screen(processor);
    auto& editor = *screen.editor;
    const auto& mark = editor.getFocusMark();

    for (const auto size : sizes)
    {
        editor.setSize(size.width, size.height);
        for (const auto scale : scales)
        {
            SCOPED_TRACE(std::to_string(size.width) + " at " + std::to_string(scale));
            ASSERT_EQ(mark.getMarkedControl(), nullptr);
            const auto unmarked = paintedAt(editor, scale);

            int tabs = 0;
            for (const auto& [title, tabsNeeded] : tabsTo)
            {
                SCOPED_TRACE(title);
                for (; tabs < tabsNeeded; ++tabs)
                    screen.press(juce::KeyPress::tabKey);
                auto* control = mark.getMarkedControl();
                ASSERT_NE(control, nullptr);
                ASSERT_EQ(control->getTitle(), title);

                const auto marked = paintedAt(editor, scale);
                const auto ringArea = scaled(mark.getBounds(), scale);
                const auto changes = changesBetween(unmarked, marked, ringArea);
                EXPECT_EQ(changes.outside, 0)
                    << "changed " << changes.bounds.toString() << ", ring " << ringArea.toString();
                EXPECT_GT(changes.inside, 0);

                // The control itself is untouched: the ring lies around it.
                const auto controlArea = editor.getLocalArea(control, control->getLocalBounds());
                const auto innerArea = scaled(controlArea, scale).reduced(1);
                if (!drawItsOwnFocus.contains(title))
                {
                    EXPECT_EQ(changesBetween(unmarked, marked, innerArea).inside, 0);
                }

                // Amber at the middle of each side of the ring.
                const auto ring = std::max(2.0f, 0.0025f * static_cast<float>(size.width));
                const auto path = mark.getBounds().toFloat().reduced(ring) * scale;
                const juce::Point<float> sides[] = { { path.getX(), path.getCentreY() },
                                                     { path.getRight(), path.getCentreY() },
                                                     { path.getCentreX(), path.getY() },
                                                     { path.getCentreX(), path.getBottom() } };
                for (const auto side : sides)
                {
                    const auto pixel =
                        marked.getPixelAt(static_cast<int>(side.x), static_cast<int>(side.y));
                    EXPECT_TRUE(near(pixel, amber, 40))
                        << side.toString() << " is " << pixel.toDisplayString(true);
                }
            }

            // A click on the background takes the mark away and leaves no trace of it.
            screen.click({ size.width / 40, size.height / 2 });
            EXPECT_EQ(mark.getMarkedControl(), nullptr);
            EXPECT_EQ(pictureDifference(paintedAt(editor, scale), unmarked), "");
        }
    }
}

TEST(FocusMark, AClickFocusesAControlWithoutMarkingIt)
{
    TessalyoxbloomAudioProcessor processor;
    KeyboardEditor screen(processor);
    auto& editor = *screen.editor;
    auto& mono = editor.getToggleButtons()[1]->getButton();

    screen.click(editor.getLocalPoint(&mono, mono.getLocalBounds().getCentre()));
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), &mono);
    EXPECT_EQ(editor.getFocusMark().getMarkedControl(), nullptr);

    // Tab from there marks the next control; a click on a control takes the mark away again.
    screen.press(juce::KeyPress::tabKey);
    EXPECT_EQ(editor.getFocusMark().getMarkedControl()->getTitle(), "Clip");
    auto& age = *editor.getEffectDials()[0];
    screen.click(editor.getLocalPoint(&age, juce::Point<int>(age.getWidth() / 2, 4)));
    EXPECT_EQ(editor.getFocusMark().getMarkedControl(), nullptr);
}
