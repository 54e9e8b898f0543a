// The plate behind the preset bar: a strip of brown bakelite in a worn brass frame, screwed to
// the header at both ends, 1200 x 120. The bar's buttons and name window sit on it.
#include "Artwork.h"

namespace oxbloom::artwork
{
juce::Image renderPresetPlate(const Fonts&)
{
    constexpr int width = 1200;
    constexpr int height = 120;
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);

    const juce::Rectangle<float> frame(6.0f, 6.0f, (float)width - 12.0f, (float)height - 14.0f);
    juce::Path frameShape;
    frameShape.addRoundedRectangle(frame, 16.0f);
    fillSoftShadow(g, frameShape, { 0.0f, 3.0f }, 5.0f, 0.7f);

    // Brass frame, lit from the top left and darker where hands have worn it.
    g.setGradientFill(juce::ColourGradient(palette::brassLight, frame.getX(), frame.getY(),
                                           palette::brassDark, frame.getRight(), frame.getBottom(),
                                           false));
    g.fillPath(frameShape);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawRoundedRectangle(frame.reduced(0.5f), 16.0f, 1.5f);

    // The bakelite inlay, with a faint grain.
    const auto inlay = frame.reduced(7.0f);
    g.setGradientFill(juce::ColourGradient(palette::bakeliteLight, inlay.getX(), inlay.getY(),
                                           palette::bakelite, inlay.getX(), inlay.getBottom(),
                                           false));
    g.fillRoundedRectangle(inlay, 10.0f);
    for (int x = (int)inlay.getX() + 2; x < (int)inlay.getRight() - 2; x += 3)
    {
        const auto grain = valueNoise((float)x, 0.0f, 37.0f, 1.0f, 7);
        g.setColour(juce::Colours::black.withAlpha(0.05f + 0.08f * grain));
        g.fillRect((float)x, inlay.getY() + 3.0f, 1.0f, inlay.getHeight() - 6.0f);
    }
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.12f), inlay.getX(),
                                           inlay.getY(), juce::Colours::black.withAlpha(0.3f),
                                           inlay.getX(), inlay.getBottom(), false));
    g.drawRoundedRectangle(inlay.reduced(1.0f), 9.0f, 2.0f);

    drawScrew(g, { frame.getX() + 14.0f, frame.getCentreY() }, 6.0f, 0.6f);
    drawScrew(g, { frame.getRight() - 14.0f, frame.getCentreY() }, 6.0f, 2.1f);
    return image;
}
} // namespace oxbloom::artwork
