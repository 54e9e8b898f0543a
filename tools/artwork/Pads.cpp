// The switch faces: a dark rubber pad in a brass bezel at rest, and the same pad lit amber from
// inside; 208 x 208 squares for the effect switches, 416 x 168 for the Quality switch, whose two
// names are longer. Their captions are drawn over them by the switch widget.
#include "Artwork.h"

namespace oxbloom::artwork
{
namespace
{
juce::Image renderPadOfSize(bool lit, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);

    const juce::Rectangle<float> bezel(18.0f, 14.0f, (float)width - 36.0f, (float)height - 36.0f);
    const auto pad = bezel.reduced(12.0f);

    juce::Path bezelShape;
    bezelShape.addRoundedRectangle(bezel, 22.0f);
    fillSoftShadow(g, bezelShape, { 2.0f, 6.0f }, 8.0f, 0.8f);

    if (lit)
    {
        // Halo of the lamp spilling over the bezel edge.
        g.setGradientFill(juce::ColourGradient(palette::amber.withAlpha(0.35f), bezel.getCentreX(),
                                               bezel.getCentreY(), palette::amber.withAlpha(0.0f),
                                               bezel.getCentreX() + (float)width * 0.5f,
                                               bezel.getCentreY(), true));
        g.fillRoundedRectangle(bezel.expanded(14.0f), 34.0f);
    }

    // Brass bezel, worn darker at the bottom.
    g.setGradientFill(juce::ColourGradient(palette::brassLight, bezel.getX(), bezel.getY(),
                                           palette::brassDark, bezel.getRight(), bezel.getBottom(),
                                           false));
    g.fillPath(bezelShape);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawRoundedRectangle(bezel.reduced(0.5f), 22.0f, 1.5f);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.fillRoundedRectangle(pad.expanded(2.0f), 15.0f);

    if (lit)
    {
        juce::ColourGradient glow(palette::amberHot, pad.getCentreX(), pad.getCentreY() - 10.0f,
                                  palette::amberDeep, pad.getRight() + 18.0f,
                                  pad.getCentreY() + 20.0f, true);
        glow.addColour(0.55, palette::amber);
        g.setGradientFill(glow);
    }
    else
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF4A3A32), pad.getX(), pad.getY(),
                                               juce::Colour(0xFF241A16), pad.getRight(),
                                               pad.getBottom(), false));
    }
    g.fillRoundedRectangle(pad, 14.0f);

    // Moulded rim: light on top, shade below.
    g.setGradientFill(juce::ColourGradient(
        juce::Colours::white.withAlpha(lit ? 0.45f : 0.16f), pad.getX(), pad.getY(),
        juce::Colours::black.withAlpha(0.35f), pad.getX(), pad.getBottom(), false));
    g.drawRoundedRectangle(pad.reduced(1.5f), 13.0f, 3.0f);

    // A faint sheen across the upper half of the pad.
    g.setGradientFill(juce::ColourGradient(
        juce::Colours::white.withAlpha(lit ? 0.22f : 0.07f), pad.getX(), pad.getY() + 6.0f,
        juce::Colours::white.withAlpha(0.0f), pad.getX(), pad.getCentreY(), false));
    g.fillRoundedRectangle(pad.reduced(6.0f).withHeight(pad.getHeight() * 0.45f), 10.0f);

    return image;
}
} // namespace

juce::Image renderPad(bool lit, const Fonts&)
{
    return renderPadOfSize(lit, 208, 208);
}

juce::Image renderWidePad(bool lit, const Fonts&)
{
    return renderPadOfSize(lit, 416, 168);
}

} // namespace oxbloom::artwork
