// VUMeter layering and needle frames, the Meter scale and the Scope layout.
#include "WidgetTestSupport.h"

using namespace widget_tests;

namespace
{
const juce::Colour backingColour{ 0xFFD02020 };
const juce::Colour overlayColour{ 0xFF20D020 };

// A valid picture that leaves no mark. The meter counts it as present, so its message stays away,
// and the layer under test can be seen alone.
juce::Image transparentImage()
{
    return flatImage(4, 4, juce::Colours::transparentBlack);
}

// The right and bottom edges of the area are exclusive. Tests pass a predicate for unwanted
// colours and expect 0, or one for ink and expect more than a minimum.
int countPixels(const juce::Image& image, juce::Rectangle<int> area,
                const std::function<bool(juce::Colour)>& matches)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (matches(image.getPixelAt(x, y)))
                ++count;
    return count;
}

// Anti-aliased ink of a colour: any coverage, the colour's hue within rounding.
bool isInkOf(juce::Colour c, juce::Colour ink)
{
    const auto near = [](juce::uint8 a, juce::uint8 b) { return std::abs((int)a - (int)b) <= 6; };
    // Fainter pixels are ignored because colour read back from a low alpha is too coarse to
    // compare; the tolerance of 6 per channel absorbs the rounding that remains.
    return c.getAlpha() > 40 && near(c.getRed(), ink.getRed()) && near(c.getGreen(), ink.getGreen())
           && near(c.getBlue(), ink.getBlue());
}

bool isWhitesmokeInk(juce::Colour c)
{
    return isInkOf(c, whitesmoke);
}
} // namespace

struct NeedleCase
{
    double decibels;
    // The scale runs from -20 to 3 dB over frames 0 to 128 and is skewed. Linearly, 0 dB would be
    // 20 / 23 * 128 = 111.3, frame 111, but 98 is expected. Levels outside the range stop at the
    // end frames.
    int expectedFrame;
};

void PrintTo(const NeedleCase& c, std::ostream* os)
{
    *os << c.decibels << " dB -> frame " << c.expectedFrame;
}

class VUMeterNeedle : public ::testing::TestWithParam<NeedleCase>
{
};

INSTANTIATE_TEST_SUITE_P(Levels, VUMeterNeedle,
                         ::testing::Values(NeedleCase{ -100.0, 0 }, NeedleCase{ -20.0, 0 },
                                           NeedleCase{ -10.0, 27 }, NeedleCase{ -6.0, 51 },
                                           NeedleCase{ -3.0, 73 }, NeedleCase{ 0.0, 98 },
                                           NeedleCase{ 1.0, 108 }, NeedleCase{ 3.0, 128 },
                                           NeedleCase{ 6.0, 128 }, NeedleCase{ -0.04, 98 }));

TEST_P(VUMeterNeedle, ShowsTheFrameOfTheSkewedLevel)
{
    tessaly_gui::VUMeter meter;
    meter.setBounds(0, 0, 300, 200);
    // The arguments are needle strip, overlay, backing. Transparent pictures for the last two
    // leave only the needle visible at the sampled pixel.
    meter.setImages(flatStrip(30, 20, 129), transparentImage(), transparentImage());
    meter.getMeterSlider().setValue(GetParam().decibels, juce::dontSendNotification);

    const auto image = render(meter);

    EXPECT_EQ(frameShownAt(image, 150, 100, 129), GetParam().expectedFrame);
}

TEST(VUMeter, StoresLevelsOnItsTenthOfADecibelGrid)
{
    tessaly_gui::VUMeter meter;
    auto& slider = meter.getMeterSlider();

    // The nearest step of 0.1 to -0.04 is 0.0, which is why the needle test expects the same
    // frame, 98, for both. The two levels after it lie outside the range and are clamped to its
    // ends.
    slider.setValue(-0.04);
    EXPECT_EQ(slider.getValue(), 0.0);
    slider.setValue(-100.0);
    EXPECT_EQ(slider.getValue(), -20.0);
    slider.setValue(6.0);
    EXPECT_EQ(slider.getValue(), 3.0);
}

TEST(VUMeter, LayersBackingOverlayAndNeedleAtTheirRectangles)
{
    // In a 300 x 200 meter: backing (48, 28.6, 204, 136), overlay (60, 50, 180, 72).
    tessaly_gui::VUMeter meter;
    meter.setBounds(0, 0, 300, 200);
    // The needle strip is transparent but complete, 1290 / 129 = 10 rows per frame, so it covers
    // none of the pixels checked below.
    meter.setImages(flatImage(10, 1290, juce::Colours::transparentBlack),
                    flatImage(18, 7, overlayColour), flatImage(42, 19, backingColour));

    const auto image = render(meter);

    EXPECT_EQ(image.getPixelAt(47, 100).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(48, 100), backingColour);
    EXPECT_EQ(image.getPixelAt(251, 100), backingColour);
    EXPECT_EQ(image.getPixelAt(252, 100).getAlpha(), 0);
    // The backing runs from y 28.6 to 164.6, so rows 28 and 164 are only partly covered. The
    // checks skip them and use 27 and 165 as clear rows, 29 and 163 as solid ones.
    EXPECT_EQ(image.getPixelAt(150, 27).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(55, 29), backingColour);
    EXPECT_EQ(image.getPixelAt(55, 163), backingColour);
    EXPECT_EQ(image.getPixelAt(55, 165).getAlpha(), 0);

    // The overlay fills x 60 to 239 and y 50 to 121. Each pair of checks straddles one of its
    // edges, and the overlay must hide the backing inside.
    EXPECT_EQ(image.getPixelAt(59, 80), backingColour);
    EXPECT_EQ(image.getPixelAt(60, 80), overlayColour);
    EXPECT_EQ(image.getPixelAt(239, 80), overlayColour);
    EXPECT_EQ(image.getPixelAt(240, 80), backingColour);
    EXPECT_EQ(image.getPixelAt(150, 49), backingColour);
    EXPECT_EQ(image.getPixelAt(150, 50), overlayColour);
    EXPECT_EQ(image.getPixelAt(150, 121), overlayColour);
    EXPECT_EQ(image.getPixelAt(150, 122), backingColour);

    // The needle frame covers (0, 10, 300, 200): it starts 10 px down and runs off the bottom.
    meter.setImages(flatStrip(30, 20, 129), transparentImage(), transparentImage());
    const auto needle = render(meter);
    EXPECT_EQ(needle.getPixelAt(150, 9).getAlpha(), 0);
    EXPECT_EQ(frameShownAt(needle, 0, 10, 129), 98); // a new meter rests at 0 dB
    EXPECT_EQ(frameShownAt(needle, 298, 198, 129), 98);
}

TEST(VUMeter, DrawsTheMessageUnderWhateverPicturesArePresent)
{
    tessaly_gui::VUMeter meter;
    meter.setBounds(0, 0, 300, 200);
    // The band lies around the meter's centre and inside both the backing and the overlay
    // rectangles, so either picture can cover the message completely.
    const juce::Rectangle<int> messageBand(60, 90, 180, 20);

    EXPECT_GT(countPixels(render(meter), messageBand, isWhitesmokeInk), 50);

    meter.setImages({}, {}, flatImage(42, 19, backingColour));
    auto image = render(meter);
    // Counts pixels that differ from the backing. Zero means the message was painted first and is
    // fully hidden; text drawn on top would leave whitesmoke pixels.
    EXPECT_EQ(countPixels(image, messageBand, [](juce::Colour c) { return c != backingColour; }),
              0);

    meter.setImages({}, flatImage(18, 7, overlayColour), {});
    image = render(meter);
    EXPECT_EQ(countPixels(image, messageBand, [](juce::Colour c) { return c != overlayColour; }),
              0);

    // One picture is present but see-through, so the message for the missing ones shows through
    // it.
    meter.setImages(flatImage(10, 1290, juce::Colours::transparentBlack), {}, {});
    EXPECT_GT(countPixels(render(meter), messageBand, isWhitesmokeInk), 50);

    // Only with all three pictures present is there no message, even though none of them leaves a
    // visible pixel.
    meter.setImages(transparentImage(), transparentImage(), transparentImage());
    EXPECT_EQ(countPixels(render(meter), meter.getLocalBounds(), isWhitesmokeInk), 0);
}

TEST(VUMeter, ANeedleStripShorterThanItsFrameCountDrawsNoNeedle)
{
    tessaly_gui::VUMeter meter;
    meter.setBounds(0, 0, 300, 200);
    // 128 rows for 129 frames make each frame 0 rows high. The strip is red, so a needle drawn
    // from it would be counted.
    meter.setImages(flatImage(30, 128, juce::Colours::red), transparentImage(), transparentImage());

    EXPECT_EQ(countPixels(render(meter), meter.getLocalBounds(),
                          [](juce::Colour c) { return c.getAlpha() != 0; }),
              0);
}

TEST(VUMeter, ClicksAndDragsChangeNothing)
{
    tessaly_gui::VUMeter meter;
    meter.setBounds(0, 0, 300, 200);
    meter.setImages(flatStrip(30, 20, 129), transparentImage(), transparentImage());
    meter.getMeterSlider().setValue(-10.0, juce::dontSendNotification);
    HeadlessWindow window(meter);

    // A press near the right edge, a drag across to the left and a click elsewhere would each move
    // an ordinary slider. The stored level and the drawn needle are both checked afterwards.
    window.press({ 290.0f, 100.0f });
    window.dragTo({ 10.0f, 100.0f });
    window.release({ 10.0f, 100.0f });
    window.press({ 20.0f, 20.0f });
    window.release({ 20.0f, 20.0f });

    EXPECT_EQ(meter.getMeterSlider().getValue(), -10.0);
    EXPECT_EQ(frameShownAt(render(meter), 150, 100, 129), 27);
}

TEST(Meter, DrawsAMarkEveryThreeDecibelsFromTheTop)
{
    tessaly_gui::Meter meter;
    meter.setBounds(0, 0, 40, 300);
    const auto image = render(meter);
    const juce::Colour scale(tessaly_gui::Meter::scaleColour);
    auto& slider = meter.getMeterSlider();

    // Nine marks from 0 to -24 dB, each a line from x 20 to 24 at the slider's position.
    for (int i = 0; i < 9; ++i)
    {
        // A mark's position is fractional, so its line may be spread over neighbouring rows. The
        // strongest of the three rows around it is taken, which keeps the test independent of that
        // rounding.
        const auto row = (int)std::floor(slider.getPositionOfValue(-3.0 * i));
        auto strongest = image.getPixelAt(22, row - 1);
        for (auto candidate : { image.getPixelAt(22, row), image.getPixelAt(22, row + 1) })
            if (candidate.getAlpha() > strongest.getAlpha())
                strongest = candidate;

        EXPECT_GT(strongest.getAlpha(), 100) << "mark " << i;
        EXPECT_TRUE(isInkOf(strongest, scale)) << "mark " << i;
    }

    // Nothing between two marks.
    EXPECT_EQ(image.getPixelAt(22, (int)slider.getPositionOfValue(-1.5)).getAlpha(), 0);
}

TEST(Scope, StacksItsThreeKnobsAgainstTheDisplaysRightEdge)
{
    tessaly_gui::Scope scope;
    scope.setBounds(0, 0, 400, 300);

    EXPECT_EQ(scope.getVisualiser().getBounds(), juce::Rectangle<int>(0, 0, 300, 300));
    // The knobs are 99 px squares placed directly below one another, at y 0, 99 and 198. They
    // start at x 284, so each overlaps the 300 px wide display by 16 px.
    EXPECT_EQ(scope.getSamplesPerBlockSlider().getBounds(), juce::Rectangle<int>(284, 0, 99, 99));
    EXPECT_EQ(scope.getBufferSizeSlider().getBounds(), juce::Rectangle<int>(284, 99, 99, 99));
    EXPECT_EQ(scope.getRefreshRateSlider().getBounds(), juce::Rectangle<int>(284, 198, 99, 99));
}

TEST(Scope, SamplesPerBlockKnobDrivesTheDisplay)
{
    tessaly_gui::Scope scope;
    EXPECT_EQ(scope.getVisualiser().getSamplesPerBlock(), 256);

    // The synchronous notification runs the listeners before setValue returns, so the display can
    // be checked on the next line without a running message loop.
    scope.getSamplesPerBlockSlider().setValue(100.0, juce::sendNotificationSync);
    EXPECT_EQ(scope.getVisualiser().getSamplesPerBlock(), 100);
}
