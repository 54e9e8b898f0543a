// Noise, lettering, shadows and screws used by several pictures.
#include "Artwork.h"

namespace oxbloom::artwork
{

// Works in unsigned arithmetic, where overflow wraps by definition and negative coordinates
// convert predictably; signed overflow would be undefined. The shifts and multiplications spread
// each input bit across the word, so neighbouring pixels get unrelated values.
float hashNoise(int x, int y, int seed)
{
    auto h = (juce::uint32)x * 0x8da6b343u ^ (juce::uint32)y * 0xd8163841u
             ^ (juce::uint32)seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215 /
    // 16777216, still below 1; converting all 32 bits could round up to 1.
    return (float)(h >> 8) / 16777216.0f;
}

// Blends the hash values at the four corners of the lattice cell around the point. With x = 30 and
// cellWidth = 20, gx is 1.5, halfway between columns 1 and 2. Cell sizes must not be zero.
float valueNoise(float x, float y, float cellWidth, float cellHeight, int seed)
{
    const auto gx = x / cellWidth;
    const auto gy = y / cellHeight;
    // Rounds down rather than towards zero, so -0.5 falls in cell -1 with fraction 0.5 and the
    // noise continues smoothly across the origin.
    const auto x0 = (int)std::floor(gx);
    const auto y0 = (int)std::floor(gy);
    // The curve is flat at 0 and 1, which hides creases along cell borders; 0.25 becomes about
    // 0.156.
    const auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const auto tx = smooth(gx - (float)x0);
    const auto ty = smooth(gy - (float)y0);

    const auto top = juce::jmap(tx, hashNoise(x0, y0, seed), hashNoise(x0 + 1, y0, seed));
    const auto bottom =
        juce::jmap(tx, hashNoise(x0, y0 + 1, seed), hashNoise(x0 + 1, y0 + 1, seed));
    return juce::jmap(ty, top, bottom);
}

juce::Path textPath(const juce::Font& font, float height, const juce::String& text,
                    juce::Point<float> centre)
{
    // Laid out at a large size and scaled down: fonts refuse heights below 0.1, and the VU
    // pictures letter in units of the meter's height.
    constexpr float layoutHeight = 100.0f;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font.withHeight(layoutHeight), text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath(path);
    path.applyTransform(juce::AffineTransform::scale(height / layoutHeight));
    // Measured after scaling, so the shift is in final units. Centring uses the outline's box, not
    // the baseline, so the letters chosen affect the vertical position.
    const auto bounds = path.getBounds();
    path.applyTransform(juce::AffineTransform::translation(centre.x - bounds.getCentreX(),
                                                           centre.y - bounds.getCentreY()));
    return path;
}

// Draws four copies from largest to smallest. A spread of 6 grows them by 6, 4.5, 3 and 1.5 on
// each side, so the overlap deepens towards the middle. With alpha 0.8 each copy has 0.2, and all
// four together reach about 0.59. The shape needs a non-zero width and height, because both are
// divisors.
void fillSoftShadow(juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset,
                    float spread, float alpha)
{
    constexpr int layers = 4;
    const auto bounds = shape.getBounds();

    for (int i = layers; i > 0; --i)
    {
        const auto grow = spread * (float)i / (float)layers;
        auto layer = shape;
        layer.applyTransform(
            juce::AffineTransform::scale((bounds.getWidth() + 2.0f * grow) / bounds.getWidth(),
                                         (bounds.getHeight() + 2.0f * grow) / bounds.getHeight(),
                                         bounds.getCentreX(), bounds.getCentreY())
                .translated(offset));
        g.setColour(juce::Colours::black.withAlpha(alpha / (float)layers));
        g.fillPath(layer);
    }
}

void drawScrew(juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto head = juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre);

    juce::Path outline;
    outline.addEllipse(head);
    fillSoftShadow(g, outline, { radius * 0.08f, radius * 0.18f }, radius * 0.25f, 0.6f);

    g.setGradientFill(juce::ColourGradient(palette::brassLight, head.getX(), head.getY(),
                                           palette::brassDark, head.getRight(), head.getBottom(),
                                           false));
    g.fillEllipse(head);
    g.setColour(palette::brassDark.withAlpha(0.8f));
    g.drawEllipse(head.reduced(0.5f), juce::jmax(1.0f, radius * 0.08f));

    juce::Path slot;
    // Built around the origin so that the rotation turns the slot about its own middle; only then
    // is it moved to the screw's centre.
    slot.addRoundedRectangle(-radius * 0.8f, -radius * 0.13f, radius * 1.6f, radius * 0.26f,
                             radius * 0.1f);
    slot.applyTransform(juce::AffineTransform::rotation(slotAngle).translated(centre.x, centre.y));
    g.setColour(juce::Colour(0xFF241708));
    g.fillPath(slot);
    // The bright outline is shifted slightly down and right, so the slot's lower right edge seems
    // to catch the light.
    g.setColour(palette::brassLight.withAlpha(0.35f));
    g.strokePath(slot, juce::PathStrokeType(juce::jmax(0.8f, radius * 0.05f)),
                 juce::AffineTransform::translation(radius * 0.04f, radius * 0.06f));
}

} // namespace oxbloom::artwork
