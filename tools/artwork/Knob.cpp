// The rotary knob strip: 256 frames of 180 x 180, a brown bakelite knob with a brass cap. Its
// pointer sweeps the rotary slider's arc, 216 degrees from 7 to 5 o'clock.
#include "Artwork.h"

namespace oxbloom::artwork
{

namespace
{
constexpr int knobSize = 180;
const juce::Point<float> centre{ 90.0f, 80.0f };
constexpr float skirtRadius = 58.0f;
constexpr float capRadius = 41.0f;

// The slider's default rotary arc: 1.2 pi to 2.8 pi, clockwise from straight up.
float pointerAngle(int frame)
{
    const auto start = juce::MathConstants<float>::pi * 1.2f;
    const auto end = juce::MathConstants<float>::pi * 2.8f;
    return start + (end - start) * (float)frame / (float)(knobFrames - 1);
}

juce::Point<float> polar(float radius, float angle)
{
    return centre.getPointOnCircumference(radius, angle);
}

void drawScale(juce::Graphics& g)
{
    for (int i = 0; i <= 10; ++i)
    {
        const auto angle = pointerAngle(i * (knobFrames - 1) / 10);
        const auto major = i % 5 == 0;
        g.setColour(palette::ivory.withAlpha(major ? 0.85f : 0.6f));
        g.drawLine({ polar(66.0f, angle), polar(major ? 76.0f : 72.0f, angle) },
                   major ? 2.4f : 1.6f);
    }
}

// Every shade runs top to bottom (light from above), so each row of a frame is nearly flat and
// the 256 frames compress well.
juce::ColourGradient verticalGradient(juce::Colour top, juce::Colour bottom,
                                      juce::Rectangle<float> area)
{
    return juce::ColourGradient(top, area.getCentreX(), area.getY(), bottom, area.getCentreX(),
                                area.getBottom(), false);
}

void drawBody(juce::Graphics& g)
{
    const auto skirt = juce::Rectangle<float>(skirtRadius * 2, skirtRadius * 2).withCentre(centre);
    juce::Path skirtShape;
    skirtShape.addEllipse(skirt);
    fillSoftShadow(g, skirtShape, { 2.0f, 6.0f }, 6.0f, 0.7f);

    // Skirt: bakelite with a worn, paler rim.
    g.setGradientFill(verticalGradient(palette::bakeliteLight, palette::bakelite, skirt));
    g.fillEllipse(skirt);
    g.setColour(palette::ivoryShade.withAlpha(0.16f));
    g.drawEllipse(skirt.reduced(1.5f), 2.0f);

    // Bevelled step between skirt and cap: dark above, catching light below.
    const auto step =
        juce::Rectangle<float>((capRadius + 5) * 2, (capRadius + 5) * 2).withCentre(centre);
    g.setGradientFill(verticalGradient(palette::bakelite, palette::bakeliteLight, step));
    g.fillEllipse(step);

    // Cap: brass, bright at the top, with a soft highlight band.
    const auto cap = juce::Rectangle<float>(capRadius * 2, capRadius * 2).withCentre(centre);
    g.setGradientFill(verticalGradient(palette::brassLight, palette::brassDark, cap));
    g.fillEllipse(cap);

    const auto shine = cap.reduced(9.0f, 0.0f).withTrimmedTop(4.0f).withHeight(capRadius * 0.9f);
    g.setGradientFill(verticalGradient(juce::Colours::white.withAlpha(0.3f),
                                       juce::Colours::white.withAlpha(0.0f), shine));
    g.fillEllipse(shine);

    g.setColour(palette::brassDark.withAlpha(0.9f));
    g.drawEllipse(cap.reduced(0.5f), 1.2f);
}

void drawPointer(juce::Graphics& g, float angle)
{
    // Ivory index on the skirt, an engraved line across the cap.
    g.setColour(palette::ivory);
    g.drawLine({ polar(capRadius + 7.0f, angle), polar(skirtRadius - 3.0f, angle) }, 4.0f);

    const auto inner = polar(10.0f, angle);
    const auto outer = polar(capRadius - 5.0f, angle);
    g.setColour(palette::brassLight.withAlpha(0.7f));
    g.drawLine({ inner, outer }, 3.2f);
    g.setColour(juce::Colour(0xFF2A1C0C));
    g.drawLine({ inner.translated(-0.6f, -0.6f), outer.translated(-0.6f, -0.6f) }, 2.2f);
}
} // namespace

juce::Image renderKnobStrip()
{
    juce::Image body(juce::Image::ARGB, knobSize, knobSize, true, juce::SoftwareImageType());
    {
        juce::Graphics g(body);
        drawScale(g);
        drawBody(g);
    }

    juce::Image strip(juce::Image::ARGB, knobSize, knobSize * knobFrames, true,
                      juce::SoftwareImageType());
    juce::Graphics g(strip);

    for (int frame = 0; frame < knobFrames; ++frame)
    {
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(0, frame * knobSize);
        g.reduceClipRegion(0, 0, knobSize, knobSize);
        g.drawImageAt(body, 0, 0);
        drawPointer(g, pointerAngle(frame));
    }

    return strip;
}

} // namespace oxbloom::artwork
