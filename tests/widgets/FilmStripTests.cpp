// Film-strip drawing: the FilmStrip's frame arithmetic, and which frame ImageFader, Dial, Fader
// and LedMeter show, and where.
#include "WidgetTestSupport.h"

using namespace widget_tests;

namespace
{
struct FaderCase
{
    const char* description;
    double minimum, maximum, skew, value;
    // The slider's proportion of its range, after skew, times 255 and truncated. For -12 in -24 to
    // 24 that is 0.25 * 255 = 63.75, so frame 63.
    int expectedFrame;
};

void PrintTo(const FaderCase& c, std::ostream* os)
{
    *os << c.description;
}

class ImageFaderFrames : public ::testing::TestWithParam<FaderCase>
{
};

const FaderCase faderCases[] = {
    { "linear minimum", 0.0, 1.0, 1.0, 0.0, 0 },
    { "linear maximum", 0.0, 1.0, 1.0, 1.0, 255 },
    { "linear middle", 0.0, 1.0, 1.0, 0.5, 127 },
    { "just below maximum", 0.0, 1.0, 1.0, 0.999, 254 },
    { "quarter of a gain range", -24.0, 24.0, 1.0, -12.0, 63 },
    { "skewed minimum", -100.0, 12.0, 0.3, -100.0, 0 },
    { "skewed maximum", -100.0, 12.0, 0.3, 12.0, 255 },
    { "skewed quarter maps to the middle", 0.0, 1.0, 0.5, 0.25, 127 },
    { "below the range clamps to frame 0", 10.0, 20.0, 1.0, 5.0, 0 },
};

INSTANTIATE_TEST_SUITE_P(Cases, ImageFaderFrames, ::testing::ValuesIn(faderCases),
                         [](const auto& testInfo)
                         {
                             // GoogleTest wants unique names without spaces, so "linear middle"
                             // becomes linear_middle. Capitals are not in the retained set and
                             // would be dropped, so keep descriptions lower case and distinct
                             // after this step.
                             auto name =
                                 juce::String(testInfo.param.description)
                                     .replaceCharacter(' ', '_')
                                     .retainCharacters("abcdefghijklmnopqrstuvwxyz_0123456789");
                             return name.toStdString();
                         });
} // namespace

TEST_P(ImageFaderFrames, DrawsTruncatedFrameOverTheWholeBounds)
{
    const auto& c = GetParam();
    tessaly_gui::ImageFader fader;
    fader.setSliderStyle(juce::Slider::LinearVertical);
    // The range has to be set before the value, because a slider clamps a new value to the range
    // it has at that moment; -100 would be lost in JUCE's default range of 0 to 10.
    fader.setRange(c.minimum, c.maximum, 0.0);
    fader.setSkewFactor(c.skew);
    fader.setValue(c.value, juce::dontSendNotification);
    fader.setImage(flatStrip(8, 4, 256));
    fader.setBounds(0, 0, 40, 120);

    const auto image = render(fader);

    // The corners and the centre together show that one frame covers the whole component and not
    // just the slider's track area.
    for (auto [x, y] : { std::pair{ 0, 0 }, { 38, 0 }, { 20, 60 }, { 0, 118 }, { 38, 118 } })
        EXPECT_EQ(frameShownAt(image, x, y, 256), c.expectedFrame) << "at " << x << "," << y;
}

TEST(ImageFader, StretchesEachFrameUnderItsTextBox)
{
    // A 104 x 444 fader frame in a 104 x 460 fader whose caption box covers the bottom 16 px.
    tessaly_gui::ImageFader fader;
    fader.setSliderStyle(juce::Slider::LinearVertical);
    fader.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 104, 16);
    fader.setRange(0.0, 1.0);
    fader.setValue(1.0, juce::dontSendNotification);
    // The frame is as tall as the area above the box, 460 - 16 = 444, so it has to be stretched to
    // reach the bottom. The checks at rows 452 and 458 fail if the face stops at the box.
    fader.setImage(flatStrip(104, 444, 256));
    fader.setBounds(0, 0, 104, 460);

    const auto image = render(fader);

    EXPECT_EQ(frameShownAt(image, 0, 0, 256), 255);
    EXPECT_EQ(frameShownAt(image, 102, 458, 256), 255);
    EXPECT_EQ(frameShownAt(image, 2, 452, 256), 255); // inside the text box, left of the caption
}

TEST(ImageFader, PicksTheFrameRowsFromAStripOfRealProportions)
{
    // 180 x 46080 is 256 frames of 180 x 180; at the middle frame 127 starts at row 22860.
    auto strip = flatStrip(180, 180, 256);
    // Red marks the first and last rows of frame 127, 22860 and 22860 + 179 = 23039. A source
    // rectangle off by a single row would lose one of them.
    strip.clear({ 0, 22860, 180, 1 }, juce::Colours::red);
    strip.clear({ 0, 23039, 180, 1 }, juce::Colours::red);

    tessaly_gui::ImageFader fader;
    fader.setRange(0.0, 1.0);
    fader.setValue(0.5, juce::dontSendNotification);
    fader.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    fader.setImage(strip);
    // The bounds equal the frame size, so rows are copied one to one and the red lines are not
    // blended with their neighbours by scaling.
    fader.setBounds(0, 0, 180, 180);

    const auto image = render(fader);

    EXPECT_EQ(image.getPixelAt(90, 0), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(90, 179), juce::Colours::red);
    EXPECT_EQ(frameShownAt(image, 90, 90, 256), 127);
}

namespace
{
// Renders the message alone on a transparent image of the component's size, so an exact match also
// proves that nothing else was painted.
juce::Image messageImage(int width, int height, const juce::String& message)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xFFF5F5F5));
    g.setFont(12.0f);
    g.drawText(message, juce::Rectangle<float>(0.0f, 0.0f, (float)width, (float)height),
               juce::Justification::centred, true);
    return image;
}

// Looks at alpha only, and an image without pixels counts as blank too.
bool isBlank(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;

    return true;
}
} // namespace

TEST(ImageFader, WithoutAStripShowsTheMessageAndNothingElse)
{
    tessaly_gui::ImageFader fader;
    fader.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    fader.setBounds(0, 0, 200, 60);

    EXPECT_TRUE(sameImage(render(fader), messageImage(200, 60, "No image or num frames.")));

    // A null strip after a valid one brings the message back.
    fader.setImage(flatStrip(8, 4, 256));
    // The fader still has its initial value, the bottom of its range, so frame 0 is the one
    // expected.
    EXPECT_EQ(frameShownAt(render(fader), 100, 30, 256), 0);
    fader.setImage({});
    EXPECT_TRUE(sameImage(render(fader), messageImage(200, 60, "No image or num frames.")));
}

TEST(ImageFader, AStripShorterThanItsFrameCountDrawsNoFace)
{
    tessaly_gui::ImageFader fader;
    fader.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // 255 rows shared by 256 frames give 255 / 256 = 0 rows each in integer division. The image is
    // valid, so the message must not appear either, and the whole component stays blank.
    fader.setImage(flatImage(20, 255, juce::Colours::red));
    fader.setBounds(0, 0, 50, 50);

    EXPECT_TRUE(isBlank(render(fader)));
}

TEST(ImageFader, KeepsItsValueAndReactsWithoutAStrip)
{
    tessaly_gui::ImageFader fader;
    fader.setSliderStyle(juce::Slider::LinearHorizontal);
    fader.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    fader.setRange(0.0, 10.0);
    fader.setBounds(0, 0, 200, 40);
    HeadlessWindow window(fader);

    // x 150 is three quarters along the 200 px wide track, and a linear slider jumps to the
    // pressed position. The check below only asks for the upper half, so the exact track margins
    // do not matter.
    window.press({ 150.0f, 20.0f });
    window.release({ 150.0f, 20.0f });

    EXPECT_GT(fader.getValue(), 5.0);
}

struct DialCase
{
    // The test uses a range of 0 to 1, so the value is also the proportion. It is multiplied by
    // 127, the last frame's index: 0.999 gives 126.87 and frame 126, 0.5 gives 63.5 and frame 63.
    double value;
    int expectedFrame;
};

void PrintTo(const DialCase& c, std::ostream* os)
{
    *os << "value " << c.value << " -> frame " << c.expectedFrame;
}

class DialFrames : public ::testing::TestWithParam<DialCase>
{
};

INSTANTIATE_TEST_SUITE_P(Cases, DialFrames,
                         ::testing::Values(DialCase{ 1.0, 127 }, DialCase{ 0.999, 126 },
                                           DialCase{ 0.0, 0 }, DialCase{ 0.5, 63 }));

TEST_P(DialFrames, DrawsTheFrameInASquareAcrossItsWidth)
{
    tessaly_gui::Dial dial;
    dial.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    dial.setRange(0.0, 1.0);
    dial.setValue(GetParam().value, juce::dontSendNotification);
    dial.setImage(flatStrip(10, 10, 128), 128);
    // The square's side is nine tenths of the width, 90 px, centred with 5 px at each side. The
    // extra height is there to show that it stays at the top and does not grow.
    dial.setBounds(0, 0, 100, 140);

    const auto image = render(dial);

    // The square is x 5..94, y 0..89 whatever the height.
    EXPECT_EQ(frameShownAt(image, 5, 0, 128), GetParam().expectedFrame);
    EXPECT_EQ(frameShownAt(image, 94, 89, 128), GetParam().expectedFrame);
    EXPECT_EQ(image.getPixelAt(4, 40).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(95, 40).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50, 91).getAlpha(), 0);
}

TEST(Dial, WithoutAStripOrFramesDrawsTheFrameworkKnob)
{
    // Each pass leaves out one of the two things a frame needs: 128 frames without a picture, then
    // a picture with no frames. Either must lead to the ordinary knob.
    for (auto frames : { 128, 0 })
    {
        tessaly_gui::Dial dial;
        dial.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        dial.setBounds(0, 0, 100, 100);

        if (frames > 0)
            dial.setImage({}, frames);
        else
            dial.setImage(flatStrip(10, 10, 128), frames);

        const auto image = render(dial);
        EXPECT_FALSE(isBlank(image)) << frames;
        // -1 stands for a pixel that matches none of the strip's frame colours, so the knob seen
        // here did not come from the strip.
        EXPECT_EQ(frameShownAt(image, 50, 50, 128), -1) << frames;
    }
}

TEST(Fader, DrawsTheFrameInASquareOrFallsBackToAShadowedSlider)
{
    tessaly_gui::Fader fader;
    fader.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    fader.setRange(0.0, 1.0);
    fader.setValue(1.0, juce::dontSendNotification);
    fader.setBounds(0, 0, 60, 200);

    const auto fallback = render(fader);
    // The fallback is drawn with a component effect. It has to be gone once a strip is set, as
    // checked below, or the frame would be drawn through it as well.
    EXPECT_NE(fader.getComponentEffect(), nullptr);
    EXPECT_FALSE(isBlank(fallback));

    fader.setImage(flatStrip(10, 10, 64), 64);
    const auto image = render(fader);
    EXPECT_EQ(fader.getComponentEffect(), nullptr);
    EXPECT_EQ(frameShownAt(image, 3, 0, 64), 63); // square x 3..56, y 0..53
    EXPECT_EQ(frameShownAt(image, 56, 53, 64), 63);
    EXPECT_EQ(image.getPixelAt(30, 60).getAlpha(), 0);
}

TEST(LedMeter, StretchesTheFrameForItsLevelOverTheWholeMeter)
{
    tessaly_gui::LedMeter meter;
    meter.setBounds(0, 0, 30, 200);
    // With no strip the meter paints nothing at all, unlike ImageFader, which shows a message.
    EXPECT_TRUE(isBlank(render(meter)));

    meter.setImage(flatStrip(6, 20, 62), 62);
    // Levels below -60 clamp to frame 0. The midpoint between -60 and 6 is -27, and 0.5 * 61 =
    // 30.5 truncates to frame 30.
    const std::pair<double, int> levels[] = {
        { -100.0, 0 }, { -60.0, 0 }, { 6.0, 61 }, { -27.0, 30 }
    };

    for (auto [level, frame] : levels)
    {
        meter.getMeterSlider().setValue(level, juce::dontSendNotification);
        const auto image = render(meter);
        EXPECT_EQ(frameShownAt(image, 0, 0, 62), frame) << level;
        EXPECT_EQ(frameShownAt(image, 28, 198, 62), frame) << level;
    }
}

TEST(FilmStrip, DerivesItsFrameSizeFromTheImageAndFrameCount)
{
    struct Case
    {
        const char* description;
        juce::Image image;
        int frameCount;
        int expectedFrames, expectedWidth, expectedHeight;
    };
    // Frame height is the integer quotient of image height and count: 1000 / 3 is 333 with one row
    // left over, and 255 / 256 is 0. A missing image keeps its count but has no size, while a
    // count of zero or less gives no frames and must never become a divisor.
    const Case cases[] = {
        { "square frames", flatStrip(180, 180, 256), 256, 256, 180, 180 },
        { "leftover rows are not a frame", flatImage(10, 1000, juce::Colours::red), 3, 3, 10, 333 },
        { "shorter than its frame count", flatImage(20, 255, juce::Colours::red), 256, 256, 20, 0 },
        { "no image", {}, 129, 129, 0, 0 },
        { "no frames", flatImage(10, 100, juce::Colours::red), 0, 0, 0, 0 },
        { "a negative count is no frames", flatImage(10, 100, juce::Colours::red), -4, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const tessaly_gui::FilmStrip strip(c.image, c.frameCount);
        EXPECT_EQ(strip.getNumFrames(), c.expectedFrames) << c.description;
        EXPECT_EQ(strip.getFrameWidth(), c.expectedWidth) << c.description;
        EXPECT_EQ(strip.getFrameHeight(), c.expectedHeight) << c.description;
    }
}

TEST(FilmStrip, TruncatesTheProportionToAFrameWithOrWithoutAnImage)
{
    struct Case
    {
        int frameCount;
        float proportion;
        int expectedFrame;
    };
    // With 11 frames, 10 * 0.7f is 7.0f in float arithmetic but just below 7 in double.
    const Case cases[] = {
        { 256, 0.0f, 0 },  { 256, 1.0f, 255 }, { 256, 0.999f, 254 },
        { 129, 0.5f, 64 }, { 1, 1.0f, 0 },     { 11, 0.7f, 7 },
    };

    for (const auto& c : cases)
    {
        // The index depends on the count and the proportion alone, so a null image must give the
        // same answer as the real strip below. With 129 frames, 128 * 0.5 is frame 64; a single
        // frame always yields 0.
        EXPECT_EQ(tessaly_gui::FilmStrip({}, c.frameCount).frameIndexFor(c.proportion),
                  c.expectedFrame)
            << c.frameCount << " frames at " << c.proportion;
        EXPECT_EQ(tessaly_gui::FilmStrip(flatStrip(4, 2, c.frameCount), c.frameCount)
                      .frameIndexFor(c.proportion),
                  c.expectedFrame)
            << c.frameCount << " frames at " << c.proportion;
    }
}

TEST(FilmStrip, DrawsOnlyTheChosenFrameIntoTheDestination)
{
    // Four frames of 10 x 5 over three red rows that belong to no frame.
    juce::Image picture(juce::Image::ARGB, 10, 23, false, juce::SoftwareImageType());
    // The whole picture starts red and the frames are painted over rows 0 to 19, leaving rows 20
    // to 22 red. 23 / 4 is 5, so red on the canvas would mean that a wrong frame height was used.
    picture.clear(picture.getBounds(), juce::Colours::red);
    for (int frame = 0; frame < 4; ++frame)
        picture.clear({ 0, frame * 5, 10, 5 }, colourOfFrame(frame));

    juce::Image canvas(juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g(canvas);
        // Proportion 1.0 picks frame 3, rows 15 to 19. The destination has the frame's own size,
        // so its edges stay sharp and the loop can demand exact pixels inside and full
        // transparency outside.
        tessaly_gui::FilmStrip(picture, 4).drawFrame(g, 1.0f, { 10, 20, 10, 5 });
    }

    for (int y = 0; y < canvas.getHeight(); ++y)
        for (int x = 0; x < canvas.getWidth(); ++x)
        {
            if (x >= 10 && x < 20 && y >= 20 && y < 25)
                ASSERT_EQ(frameShownAt(canvas, x, y, 4), 3) << x << "," << y;
            else
                ASSERT_EQ(canvas.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
        }
}

TEST(FilmStrip, DrawsNothingWithoutAWholeFrameOrDestination)
{
    struct Case
    {
        const char* description;
        juce::Image image;
        int frameCount;
        juce::Rectangle<int> destination;
    };
    // Each case spoils a single condition and keeps the rest valid. In the third, 3 / 4 leaves
    // frames of zero rows; in the last, only the destination's width is zero.
    const Case cases[] = {
        { "no image", {}, 4, { 0, 0, 20, 20 } },
        { "no frames", flatStrip(10, 5, 4), 0, { 0, 0, 20, 20 } },
        { "3 rows for 4 frames", flatImage(10, 3, juce::Colours::red), 4, { 0, 0, 20, 20 } },
        { "empty destination", flatStrip(10, 5, 4), 4, { 5, 5, 0, 20 } },
    };

    for (const auto& c : cases)
    {
        juce::Image canvas(juce::Image::ARGB, 20, 20, true, juce::SoftwareImageType());
        {
            juce::Graphics g(canvas);
            tessaly_gui::FilmStrip(c.image, c.frameCount).drawFrame(g, 0.5f, c.destination);
        }
        EXPECT_TRUE(isBlank(canvas)) << c.description;
    }
}
