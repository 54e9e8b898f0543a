// The application icon: the editor's knob, turned two thirds of the way up, on an oxblood tile
// with a brass rim. Drawn at each size from the knob strip, so it matches the editor.
#include "Artwork.h"

namespace oxbloom::artwork
{

juce::Image renderAppIcon(const juce::Image& knobStrip, int size)
{
    juce::Image image(juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);

    const auto s = static_cast<float>(size);
    const auto tile = juce::Rectangle<float>(0.0f, 0.0f, s, s).reduced(s * 0.04f);
    const auto corner = s * 0.18f;

    g.setGradientFill(juce::ColourGradient(palette::paintLight, tile.getX(), tile.getY(),
                                           palette::paintDark, tile.getX(), tile.getBottom(),
                                           false));
    g.fillRoundedRectangle(tile, corner);
    g.setColour(palette::brass);
    g.drawRoundedRectangle(tile.reduced(s * 0.015f), corner, juce::jmax(1.0f, s * 0.03f));

    // The strip's frames are square; the knob sits a little above each frame's centre.
    const int frameSize = knobStrip.getWidth();
    const int frame = (knobStrip.getHeight() / frameSize - 1) * 2 / 3;
    const auto knobArea = tile.reduced(s * 0.02f).translated(0.0f, s * 0.05f);
    g.drawImage(knobStrip, knobArea.getX(), knobArea.getY(), knobArea.getWidth(),
                knobArea.getHeight(), 0, frame * frameSize, frameSize, frameSize);
    return image;
}

} // namespace oxbloom::artwork
