// One page showing every picture of the set, for reviewing the look at a glance.
#include "Artwork.h"

namespace oxbloom::artwork
{

namespace
{
// The frame count must match the strip, since the frame height is derived from it. In a fader
// strip 113664 pixels high, 256 frames are 444 each and frame 128 starts at 56832. The frame keeps
// its proportions within the area.
void drawFrame(juce::Graphics& g, const juce::Image& strip, int frameCount, int frame,
               juce::Rectangle<float> area)
{
    const auto frameHeight = strip.getHeight() / frameCount;
    g.drawImage(strip.getClippedImage({ 0, frame * frameHeight, strip.getWidth(), frameHeight }),
                area, juce::RectanglePlacement::centred);
}

void caption(juce::Graphics& g, const Fonts& fonts, const juce::String& text, float x, float y)
{
    g.setColour(palette::ivory.withAlpha(0.7f));
    g.setFont(fonts.sans().withHeight(15.0f));
    g.drawText(text, juce::Rectangle<float>(x, y, 700.0f, 20.0f), juce::Justification::left);
}

// The VU meter as the widget layers it, at 450 x 300.
void drawMeter(juce::Graphics& g, const RenderedSet& set, float decibels, juce::Point<float> at)
{
    const float w = 450.0f, h = 300.0f;
    // Restores the origin on return, so the next meter is again placed in sheet coordinates.
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(at.toInt());
    // Comes to 306 x 204 at (72, 37.9), which is the 16 to 84 % width given in Artwork.h plus the
    // 10 pixel shift. The layers go from back to front, so the backing must come first.
    g.drawImage(set.backing, { (w - w * 0.68f) * 0.5f, h * 0.093f + 10.0f, w * 0.68f, h * 0.68f },
                juce::RectanglePlacement::stretchToFit);
    // Comes to 270 x 108 at (90, 70), with the same 10 pixel shift as the other two layers;
    // changing the shift in one alone would move the needle off the marks.
    g.drawImage(set.scale, { (w - w * 0.6f) * 0.5f, h * 0.2f + 10.0f, w * 0.6f, h * 0.36f },
                juce::RectanglePlacement::stretchToFit);
    const auto frameHeight = set.needle.getHeight() / vu::needleFrames;
    // Copies one needle frame over the whole meter. By the formula in Artwork.h, -20, -7 and 0 dB
    // pick frames 0, 44 and 98.
    g.drawImage(set.needle, 0, 10, (int)w, (int)h, 0, vu::frameForDecibels(decibels) * frameHeight,
                set.needle.getWidth(), frameHeight);
}
} // namespace

// Places each picture at fixed coordinates on a 1600 x 1000 page, so moving or resizing one means
// checking its neighbours and its caption by hand.
juce::Image renderContactSheet(const RenderedSet& set, const Fonts& fonts)
{
    juce::Image sheet(juce::Image::RGB, 1600, 1000, true, juce::SoftwareImageType());
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xFF141010));

    g.drawImage(set.background, { 20.0f, 20.0f, 600.0f, 360.0f },
                juce::RectanglePlacement::stretchToFit);
    // Drawn after the background because it lies on top of it.
    g.drawImage(set.logo, { 40.0f, 30.0f, 200.0f, 44.0f }, juce::RectanglePlacement::centred);
    caption(g, fonts, "back_a.png, logo.png", 20.0f, 384.0f);

    g.drawImage(set.widePadOff, { 20.0f, 420.0f, 280.0f, 113.0f },
                juce::RectanglePlacement::centred);
    g.drawImage(set.widePadOn, { 320.0f, 420.0f, 280.0f, 113.0f },
                juce::RectanglePlacement::centred);
    caption(g, fonts, "wide_pad_off.png, wide_pad_on.png", 20.0f, 540.0f);

    const int knobShown[] = { 0, 64, 128, 192, 255 };
    // The count of 256 must equal knobFrames, or the frames are cut at the wrong height. Five
    // cells at a pitch of 150 run from x = 640 to 1380.
    for (int i = 0; i < 5; ++i)
        drawFrame(g, set.knob, 256, knobShown[i],
                  { 640.0f + (float)i * 150.0f, 20.0f, 140.0f, 140.0f });
    caption(g, fonts, "Knob_mid.png, frames 0, 64, 128, 192, 255", 640.0f, 164.0f);

    const int faderShown[] = { 0, 128, 255 };
    // The cells are 104 x 444, the size of one strip frame, so the faders appear unscaled. They
    // end at y = 644, just above their caption.
    for (int i = 0; i < 3; ++i)
        drawFrame(g, set.fader, 256, faderShown[i],
                  { 640.0f + (float)i * 110.0f, 200.0f, 104.0f, 444.0f });
    caption(g, fonts, "Ver_slider.png, frames 0, 128, 255", 640.0f, 648.0f);

    g.drawImage(set.padOff, { 980.0f, 200.0f, 150.0f, 150.0f }, juce::RectanglePlacement::centred);
    g.drawImage(set.padOn, { 1150.0f, 200.0f, 150.0f, 150.0f }, juce::RectanglePlacement::centred);
    caption(g, fonts, "pad_off.png, pad_on.png", 980.0f, 354.0f);

    g.drawImage(set.backing, { 980.0f, 400.0f, 424.0f, 196.0f }, juce::RectanglePlacement::centred);
    g.drawImage(set.scale, { 1420.0f, 400.0f, 180.0f, 64.0f }, juce::RectanglePlacement::centred);
    caption(g, fonts, "VU_meter_back.png, scale_vu-meter.png", 980.0f, 600.0f);

    // Sits below the scale picture, which ends at y = 464 in the same column.
    g.drawImage(set.presetPlate, { 1420.0f, 480.0f, 170.0f, 17.0f },
                juce::RectanglePlacement::stretchToFit);
    caption(g, fonts, "preset_plate.png", 1420.0f, 500.0f);

    const float levels[] = { -20.0f, -7.0f, 0.0f };
    // Meters 450 wide at a pitch of 470 start at x = 20, 490 and 960, leaving gaps of 20.
    for (int i = 0; i < 3; ++i)
        drawMeter(g, set, levels[i], { 20.0f + (float)i * 470.0f, 660.0f });
    caption(g, fonts, "vu_meter.png over the backing and scale at -20, -7 and 0 dB", 20.0f, 968.0f);

    return sheet;
}

} // namespace oxbloom::artwork
