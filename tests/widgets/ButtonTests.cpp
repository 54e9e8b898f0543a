// ImageButton (picture switch with caption), Menu and TextButton.
#include "WidgetTestSupport.h"

using namespace widget_tests;

namespace
{
const juce::Colour offColour{ 0xFF2050C0 };
const juce::Colour onColour{ 0xFFE09020 };

// A switch of the given width whose faces are flat blue (off) and orange (on).
struct Switch
{
    explicit Switch(int width, juce::String offText = "Off", juce::String onText = "On")
        : widget(flatImage(40, 40, offColour), flatImage(40, 40, onColour), offText, onText)
    {
        widget.setBounds(0, 0, width, width);
    }

    tessaly_gui::ImageButton widget;
};

// The face colour with a framework label on top: the text in bold "Helvetica" at 0.17 x
// width, centred, in the given colour.
juce::Image expectedSwitch(int width, juce::Colour face, const juce::String& text,
                           juce::Colour textColour)
{
    juce::Image image(juce::Image::ARGB, width, width, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), face);
    juce::Label label({}, text);
    label.setJustificationType(juce::Justification::centred);
    label.setFont(juce::Font("Helvetica", "Bold", (float)(width * 0.17)));
    label.setColour(juce::Label::textColourId, textColour);
    label.setBounds(0, 0, width, width);
    juce::Graphics g(image);
    label.paintEntireComponent(g, false);
    return image;
}

// Compares everything but the outermost ring of pixels, where the stretched face blends with
// the transparent surroundings.
bool sameInside(const juce::Image& a, const juce::Image& b)
{
    return sameImage(a, b, 1);
}

const juce::Colour black{ 0xFF000000 };
} // namespace

TEST(ImageButton, StartsOffWithTheOffFaceAndWhitesmokeText)
{
    Switch s(100);
    EXPECT_FALSE(s.widget.getButton().getToggleState());
    EXPECT_TRUE(sameInside(render(s.widget), expectedSwitch(100, offColour, "Off", whitesmoke)));
}

TEST(ImageButton, CaptionFontFollowsTheWidth)
{
    for (auto width : { 100, 60, 150 })
    {
        Switch s(width);
        EXPECT_TRUE(
            sameInside(render(s.widget), expectedSwitch(width, offColour, "Off", whitesmoke)))
            << width;
        EXPECT_FALSE(
            sameInside(render(s.widget), expectedSwitch(width + 10, offColour, "Off", whitesmoke)
                                             .getClippedImage({ 0, 0, width, width })))
            << width;
    }
}

TEST(ImageButton, AClickOnTheTextTogglesFaceTextAndColour)
{
    Switch s(100);
    HeadlessWindow window(s.widget);

    // The caption covers the whole switch, yet the click lands on the button under it.
    window.press({ 50.0f, 50.0f });
    window.release({ 50.0f, 50.0f });
    EXPECT_TRUE(s.widget.getButton().getToggleState());
    EXPECT_TRUE(sameInside(render(s.widget), expectedSwitch(100, onColour, "On", black)));

    window.press({ 50.0f, 50.0f });
    window.release({ 50.0f, 50.0f });
    EXPECT_FALSE(s.widget.getButton().getToggleState());
    EXPECT_TRUE(sameInside(render(s.widget), expectedSwitch(100, offColour, "Off", whitesmoke)));
}

TEST(ImageButton, WithOneTextForBothStatesOnlyTheColourChanges)
{
    Switch s(100, "Mono", "Mono");
    HeadlessWindow window(s.widget);
    window.press({ 50.0f, 50.0f });
    window.release({ 50.0f, 50.0f });

    EXPECT_TRUE(sameInside(render(s.widget), expectedSwitch(100, onColour, "Mono", black)));
}

TEST(ImageButton, HoverKeepsTheOffFace)
{
    Switch s(100);
    HeadlessWindow window(s.widget);
    window.moveTo({ 50.0f, 50.0f });

    EXPECT_EQ(render(s.widget).getPixelAt(3, 3), offColour);
}

TEST(ImageButton, APressReleasedOutsideChangesNothing)
{
    Switch s(100);
    HeadlessWindow window(s.widget);

    window.press({ 50.0f, 50.0f });
    EXPECT_EQ(render(s.widget).getPixelAt(3, 3), onColour); // the on face while held

    window.dragTo({ 300.0f, 300.0f });
    EXPECT_EQ(render(s.widget).getPixelAt(3, 3), offColour);

    window.release({ 300.0f, 300.0f });
    EXPECT_FALSE(s.widget.getButton().getToggleState());
    EXPECT_TRUE(sameInside(render(s.widget), expectedSwitch(100, offColour, "Off", whitesmoke)));
}

TEST(ImageButton, CaptionFollowsStateChangesThatNotify)
{
    Switch s(100);

    // As a parameter attachment changes it: with a click notification.
    s.widget.getButton().setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(sameInside(render(s.widget), expectedSwitch(100, onColour, "On", black)));

    // A silent change moves the face but leaves the caption until the next notification.
    s.widget.getButton().setToggleState(false, juce::dontSendNotification);
    EXPECT_TRUE(sameInside(render(s.widget), expectedSwitch(100, offColour, "On", black)));
}

TEST(Menu, LightsUpUnderThePointerAndRestoresItsRestingColour)
{
    tessaly_gui::Menu menu;
    menu.setBounds(0, 0, 120, 24);
    const juce::Colour resting(0xFF332211);
    menu.setRestingColour(resting);
    HeadlessWindow window(menu);

    window.moveTo({ 60.0f, 12.0f });
    EXPECT_EQ(menu.findColour(juce::ComboBox::backgroundColourId), juce::Colour(0x0DF5F5F5));

    menu.setColour(juce::ComboBox::backgroundColourId, juce::Colours::hotpink);
    window.leave();
    EXPECT_EQ(menu.findColour(juce::ComboBox::backgroundColourId), resting);
}

TEST(TextButton, PaintsLikeTheFrameworkButtonAndLightsWhenAccented)
{
    tessaly_gui::TextButton ours("Go");
    juce::LookAndFeel_V4 dark(juce::LookAndFeel_V4::getDarkColourScheme());
    juce::TextButton reference("Go");
    reference.setLookAndFeel(&dark);
    ours.setBounds(0, 0, 80, 30);
    reference.setBounds(0, 0, 80, 30);

    EXPECT_TRUE(sameInside(render(ours), render(reference)));

    ours.setAccented(true);
    EXPECT_TRUE(ours.isAccented());
    EXPECT_FALSE(sameInside(render(ours), render(reference)));
    reference.setLookAndFeel(nullptr);
}
