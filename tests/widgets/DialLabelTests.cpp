// CustomDialLabel: what a slider's value box shows at rest, on hover, during a drag and while
// being edited.
#include "WidgetTestSupport.h"

using namespace widget_tests;

namespace
{
const juce::Colour captionColour{ 0xFFFFFFFF };
const juce::Colour outlineColour{ 0xFFFF0000 };

// A slider named Age with a 100 x 20 caption box below, drawn by CustomDialLabel.
struct CaptionedSlider
{
    CaptionedSlider()
    {
        slider.setLookAndFeel(&look);
        slider.setName("Age");
        slider.setSliderStyle(juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 100, 20);
        // A zero interval turns off snapping and the wide range avoids clamping, so test values
        // such as -12.25 and 1234567 reach the label unchanged.
        slider.setRange(-2.0e6, 2.0e6, 0.0);
        slider.setValue(3.5, juce::dontSendNotification);
        slider.setTextValueSuffix(" dB");
        slider.setColour(juce::Slider::textBoxTextColourId, captionColour);
        // Background and outline are invisible by default because expectedCaption draws text
        // alone; with either one painted, the image comparison would fail even for the right
        // caption.
        slider.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
        slider.setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        // The 20 px box takes the bottom of these 100 px, rows 80 to 99. The pointer tests rely on
        // that: y 30 hits the knob and y 90 hits the box.
        slider.setBounds(0, 0, 100, 100);
    }

    // A LookAndFeel must not be destroyed while a component still uses it. Detaching it here,
    // together with look being declared before slider and so destroyed after it, keeps that order.
    ~CaptionedSlider() { slider.setLookAndFeel(nullptr); }

    // Finds the box by type among the slider's direct children. JUCE builds a new label when the
    // text box style or a slider colour changes, so take the reference after such calls.
    juce::Label& valueBox()
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return *label;

        throw std::logic_error("slider has no value box");
    }

    // Only the label's own drawing (no text editor child), made off the message thread so that
    // the slider reports the hover state of the events sent to it.
    juce::Image drawValueBox()
    {
        auto& label = valueBox();
        juce::Image image(juce::Image::ARGB, label.getWidth(), label.getHeight(), true,
                          juce::SoftwareImageType());
        // The lambda holds image and label by reference and the image is returned right after, so
        // the drawing must be complete when this call returns.
        runOffTheMessageThread(
            [&]
            {
                juce::Graphics g(image);
                label.getLookAndFeel().drawLabel(g, label);
            });
        return image;
    }

    tessaly_gui::CustomDialLabel look;
    juce::Slider slider;
};

// What a value box showing `text` looks like: the caption in bold "Helvetica" of the given
// height, fitted into the box the way every framework label fits its text.
juce::Image expectedCaption(juce::Label& label, const juce::String& text, float fontHeight,
                            float alpha = 1.0f)
{
    juce::Image image(juce::Image::ARGB, label.getWidth(), label.getHeight(), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    const juce::Font font("Helvetica", "Bold", fontHeight);
    const auto area = label.getBorderSize().subtractedFrom(label.getLocalBounds());
    g.setColour(captionColour.withMultipliedAlpha(alpha));
    g.setFont(font);
    // The line count is how many whole text lines fit, but at least one. With JUCE's default 1 px
    // border above and below, a 20 px box leaves 18 px, and 18 / 12 truncates to 1.
    g.drawFittedText(text, area, label.getJustificationType(),
                     juce::jmax(1, (int)((float)area.getHeight() / font.getHeight())),
                     label.getMinimumHorizontalScale());
    return image;
}

::testing::AssertionResult showsCaption(CaptionedSlider& s, const juce::String& text)
{
    const auto drawn = s.drawValueBox();

    // The 12 px height belongs to the fixture's 100 px wide box. For a box of another width,
    // compare with expectedCaption directly, as the font height test does.
    if (sameImage(drawn, expectedCaption(s.valueBox(), text, 12.0f)))
        return ::testing::AssertionSuccess();

    // The check has already failed here; the loop only tries other likely captions so that the
    // message can name the one shown.
    for (auto other : { "Age", "3.5 dB", "3 dB", "-2 dB", "" })
        if (sameImage(drawn, expectedCaption(s.valueBox(), other, 12.0f)))
            return ::testing::AssertionFailure() << "shows \"" << other << "\"";

    return ::testing::AssertionFailure() << "shows none of the expected captions";
}
} // namespace

TEST(CustomDialLabel, ShowsTheSliderNameAtRest)
{
    CaptionedSlider s;
    EXPECT_TRUE(showsCaption(s, "Age"));
}

TEST(CustomDialLabel, ShowsValueAndSuffixWhileThePointerIsOverTheSlider)
{
    CaptionedSlider s;
    // Declared after the fixture, so the window is destroyed first, while the slider it was given
    // still exists.
    HeadlessWindow window(s.slider);

    window.moveTo({ 50.0f, 30.0f });
    EXPECT_TRUE(showsCaption(s, "3.5 dB"));

    // Over the value box itself the pointer is over a child, not the slider.
    window.moveTo({ 50.0f, 90.0f });
    EXPECT_TRUE(showsCaption(s, "Age"));

    window.leave();
    EXPECT_TRUE(showsCaption(s, "Age"));
}

TEST(CustomDialLabel, ShowsTheValueDuringADragWhereverThePointerGoes)
{
    CaptionedSlider s;
    HeadlessWindow window(s.slider);

    // A sideways drag on a vertical-drag knob moves the pointer without changing the value.
    window.press({ 50.0f, 30.0f });
    // x 400 is far outside the 100 px wide slider, so hovering cannot account for the value being
    // shown; only the held button can.
    window.dragTo({ 400.0f, 30.0f });
    EXPECT_TRUE(showsCaption(s, "3.5 dB"));

    window.release({ 400.0f, 30.0f });
    EXPECT_TRUE(showsCaption(s, "Age"));
}

struct ReadOutCase
{
    double value;
    // Zero cuts the fraction off towards zero, so -2.7 reads -2 and not -3. With 1 the value keeps
    // up to six significant digits and no trailing zeros: 5.0 reads 5 and 1234567 reads
    // 1.23457e+06.
    int showDecimals;
    const char* expected;
};

void PrintTo(const ReadOutCase& c, std::ostream* os)
{
    *os << c.value << " with showDecimals " << c.showDecimals << " -> \"" << c.expected << "\"";
}

class CustomDialLabelReadOut : public ::testing::TestWithParam<ReadOutCase>
{
};

INSTANTIATE_TEST_SUITE_P(
    Values, CustomDialLabelReadOut,
    ::testing::Values(ReadOutCase{ 3.5, 1, "3.5 dB" }, ReadOutCase{ 3.5, 0, "3 dB" },
                      ReadOutCase{ -2.7, 0, "-2 dB" }, ReadOutCase{ 0.1, 1, "0.1 dB" },
                      ReadOutCase{ 5.0, 1, "5 dB" }, ReadOutCase{ -12.25, 1, "-12.25 dB" },
                      ReadOutCase{ 1234567.0, 1, "1.23457e+06 dB" }));

TEST_P(CustomDialLabelReadOut, FormatsTheValueWhileHovered)
{
    CaptionedSlider s;
    s.look.showDecimals = GetParam().showDecimals;
    s.slider.setValue(GetParam().value, juce::dontSendNotification);
    HeadlessWindow window(s.slider);
    window.moveTo({ 50.0f, 30.0f });

    EXPECT_TRUE(
        sameImage(s.drawValueBox(), expectedCaption(s.valueBox(), GetParam().expected, 12.0f)));
}

TEST(CustomDialLabel, FontHeightIsTwelveHundredthsOfTheBoxWidth)
{
    // Each height is 0.12 times the width: 150 gives 18 and 60 gives 7.2. The first pair is
    // spelled out because it fixes the element type that the braced ones convert to.
    for (auto [width, fontHeight] : { std::pair{ 100, 12.0f }, { 150, 18.0f }, { 60, 7.2f } })
    {
        CaptionedSlider s;
        s.slider.setTextBoxStyle(juce::Slider::TextBoxBelow, false, width, 30);
        // Slider and box get the same width, since a slider narrower than its box would shrink the
        // box and the font with it.
        s.slider.setBounds(0, 0, width, 100);
        const auto drawn = s.drawValueBox();

        EXPECT_TRUE(sameImage(drawn, expectedCaption(s.valueBox(), "Age", fontHeight))) << width;
        // A height one pixel larger must not match, which shows that the comparison can tell font
        // heights apart.
        EXPECT_FALSE(sameImage(drawn, expectedCaption(s.valueBox(), "Age", fontHeight + 1.0f)))
            << width;
    }
}

TEST(CustomDialLabel, DisabledSliderDrawsCaptionAndOutlineAtHalfAlpha)
{
    CaptionedSlider s;
    s.slider.setColour(juce::Slider::textBoxOutlineColourId, outlineColour);
    s.slider.setEnabled(false);

    const auto drawn = s.drawValueBox();

    // Half of 255 is 127.5, hence 128 give or take 1. The zero green checked below proves that
    // this corner is the red outline and not the white caption.
    EXPECT_NEAR(drawn.getPixelAt(0, 0).getAlpha(), 128, 1);
    EXPECT_NEAR(drawn.getPixelAt(0, 0).getRed(), 255, 3);
    EXPECT_EQ(drawn.getPixelAt(0, 0).getGreen(), 0);

    int strongest = 0;
    // Staying 2 px inside skips the outline. Anti-aliased glyph edges are fainter, so the highest
    // alpha comes from fully covered pixels and equals the caption's own.
    for (int y = 2; y < drawn.getHeight() - 2; ++y)
        for (int x = 2; x < drawn.getWidth() - 2; ++x)
            strongest = juce::jmax(strongest, (int)drawn.getPixelAt(x, y).getAlpha());

    EXPECT_NEAR(strongest, 128, 1);
}

TEST(CustomDialLabel, ReadOnlyBoxBecomesClickEditableOnceDrawn)
{
    CaptionedSlider s;
    s.slider.setTextBoxStyle(juce::Slider::TextBoxBelow, true, 100, 20);
    HeadlessWindow window(s.slider);
    auto& box = s.valueBox();

    // This click must come before anything draws the box through CustomDialLabel, because that
    // drawing is what makes the box editable.
    window.press({ 50.0f, 90.0f });
    window.release({ 50.0f, 90.0f });
    EXPECT_FALSE(box.isBeingEdited());

    s.drawValueBox();
    window.press({ 50.0f, 90.0f });
    window.release({ 50.0f, 90.0f });
    EXPECT_TRUE(box.isBeingEdited());

    box.hideEditor(true);
}

TEST(CustomDialLabel, WhileEditingDrawsOnlyBackgroundAndOutline)
{
    CaptionedSlider s;
    const juce::Colour background(0xFF203040);
    s.slider.setColour(juce::Slider::textBoxBackgroundColourId, background);
    s.slider.setColour(juce::Slider::textBoxOutlineColourId, outlineColour);
    HeadlessWindow window(s.slider);
    auto& box = s.valueBox();

    box.showEditor();
    // Without an open editor the caption would be painted, and the pixel loop would fail for a
    // misleading reason.
    ASSERT_TRUE(box.isBeingEdited());
    const auto drawn = s.drawValueBox();
    // The editor is closed before the loop because a failing ASSERT_EQ returns from the test at
    // once. Passing true discards the edited text.
    box.hideEditor(true);

    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
        {
            const auto onEdge =
                x == 0 || y == 0 || x == drawn.getWidth() - 1 || y == drawn.getHeight() - 1;
            ASSERT_EQ(drawn.getPixelAt(x, y), onEdge ? outlineColour : background) << x << "," << y;
        }
}

TEST(CustomDialLabel, ALabelOutsideASliderShowsNoText)
{
    tessaly_gui::CustomDialLabel look;
    juce::Label label("caption", "Some text");
    label.setLookAndFeel(&look);
    label.setColour(juce::Label::textColourId, captionColour);
    label.setBounds(0, 0, 100, 20);

    juce::Image image(juce::Image::ARGB, 100, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        label.getLookAndFeel().drawLabel(g, label);
    }
    label.setLookAndFeel(nullptr);

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0);
}

TEST(ImageFader, CaptionIsHalfTransparentWhitesmokeWithAnInvisibleOutline)
{
    tessaly_gui::ImageFader fader;
    fader.setName("Age");
    fader.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 100, 20);
    fader.setBounds(0, 0, 100, 100);

    juce::Label* box = nullptr;
    for (auto* child : fader.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            box = label;
    ASSERT_NE(box, nullptr);

    juce::Image image(juce::Image::ARGB, box->getWidth(), box->getHeight(), true,
                      juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        box->getLookAndFeel().drawLabel(g, *box);
    }

    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
    int strongest = 0;
    juce::Colour strongestColour;
    // Looks for the pixel with the highest alpha, which is one fully covered by a glyph, and keeps
    // its colour. The strict comparison keeps the first of several equal ones.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > strongest)
            {
                strongest = image.getPixelAt(x, y).getAlpha();
                strongestColour = image.getPixelAt(x, y);
            }

    EXPECT_NEAR(strongest, 0x80, 1);
    // Colour is stored multiplied by alpha: 0xF5 is 245, kept as about 123 at alpha 128, and
    // dividing it back can be slightly off, hence the tolerance of 2.
    EXPECT_NEAR(strongestColour.getRed(), 0xF5, 2);
    EXPECT_NEAR(strongestColour.getBlue(), 0xF5, 2);
}
