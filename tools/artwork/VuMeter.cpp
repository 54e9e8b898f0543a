// The three VU meter pictures: the lit backing, the printed scale and the 129-frame needle.
// All three are drawn from one face drawing, so a level's needle frame lies on its printed mark.
#include "Artwork.h"

namespace oxbloom::artwork
{

namespace vu
{
// Draws the meter's backing, scale and needle strip in shared face coordinates, where the face is
// faceWidth wide and 1 high, and a separate transform maps them to each picture's pixels. Angles
// are radians clockwise from straight up around one pivot. A level becomes a whole frame number
// first and an angle second, and the scale marks take that same route, which is what keeps print
// and needle aligned. Changing the pivot, sweep or skew therefore moves marks and needle together,
// but a crop changed in one transform shifts only that picture.
float needleAngle(float frame)
{
    const auto halfSweep = juce::degreesToRadians(sweepDegrees * 0.5f);
    return -halfSweep + 2.0f * halfSweep * frame / (float)(needleFrames - 1);
}

int frameForDecibels(float decibels)
{
    const auto clamped = juce::jlimit(minDecibels, maxDecibels, decibels);
    // The clamp above keeps the base between 0 and 1; a negative base with a fractional exponent
    // would give NaN.
    const auto proportion = (float)std::pow(
        (double)((clamped - minDecibels) / (maxDecibels - minDecibels)), (double)skew);
    // The cast truncates: with 129 frames, a proportion of 0.7 gives 89.6 and so frame 89, and 0.5
    // gives frame 64, the upright needle.
    return (int)((float)(needleFrames - 1) * proportion);
}

// Deliberately goes through the whole frame number, not the exact proportion, so a mark takes the
// same rounding as the needle that points at it.
float markAngle(float decibels)
{
    return needleAngle((float)frameForDecibels(decibels));
}

juce::AffineTransform faceToNeedleFrame(int frameWidth, int frameHeight)
{
    return juce::AffineTransform::scale((float)frameWidth / faceWidth, (float)frameHeight);
}

juce::AffineTransform faceToScale(int width, int height)
{
    return juce::AffineTransform::translation(-0.2f * faceWidth, -0.2f)
        .scaled((float)width / (0.6f * faceWidth), (float)height / 0.36f);
}

// Same scheme with a larger window, 0.16 to 0.84 of the width and 0.093 to 0.773 of the height.
juce::AffineTransform faceToBacking(int width, int height)
{
    return juce::AffineTransform::translation(-0.16f * faceWidth, -0.093f)
        .scaled((float)width / (0.68f * faceWidth), (float)height / 0.68f);
}

juce::Point<float> onArc(float radius, float angle)
{
    return pivot.getPointOnCircumference(radius, angle);
}
} // namespace vu

namespace
{
// A null text prints a mark without a numeral. Levels outside the meter's range would be clamped
// onto an end mark.
struct ScaleMark
{
    float decibels;
    const char* text;
    bool major;
};

const ScaleMark scaleMarks[] = {
    { -20.0f, "-20", true },   { -15.0f, nullptr, false }, { -10.0f, "-10", true },
    { -7.0f, "-7", true },     { -5.0f, "-5", true },      { -3.0f, "-3", true },
    { -2.0f, nullptr, false }, { -1.0f, nullptr, false },  { 0.0f, "0", true },
    { 1.0f, nullptr, false },  { 2.0f, nullptr, false },   { 3.0f, "+3", true },
};

// Uses the same angle convention as onArc, so arc ends and marks at equal angles meet.
juce::Path arcPath(float radius, float fromAngle, float toAngle)
{
    juce::Path path;
    path.addCentredArc(vu::pivot.x, vu::pivot.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    return path;
}

juce::Path needleShape(float angle, float width)
{
    juce::Path needle;
    const auto base = vu::onArc(0.17f, angle);
    const auto tip = vu::onArc(0.565f, angle);
    // Unit vector at right angles to the needle: at angle 0 the needle points up and this is (1,
    // 0). The outline is the full width at the base and tapers to 0.4 of it at the tip.
    const auto across = juce::Point<float>(std::cos(angle), std::sin(angle));
    needle.startNewSubPath(base + across * (width * 0.5f));
    needle.lineTo(tip + across * (width * 0.2f));
    needle.lineTo(tip - across * (width * 0.2f));
    needle.lineTo(base - across * (width * 0.5f));
    needle.closeSubPath();
    return needle;
}
} // namespace

// Stacks the frames downward, frame n starting at y = n * 222, on a transparent ground.
juce::Image renderVuNeedleStrip()
{
    constexpr int frameWidth = 317;
    constexpr int frameHeight = 222;
    juce::Image strip(juce::Image::ARGB, frameWidth, frameHeight * vu::needleFrames, true,
                      juce::SoftwareImageType());
    juce::Graphics g(strip);

    for (int frame = 0; frame < vu::needleFrames; ++frame)
    {
        // Restores origin, clip and transform after each frame; otherwise they would accumulate
        // from one frame to the next.
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(0, frame * frameHeight);
        // Set before the scaling, while units are still pixels, so nothing drawn in one frame can
        // spill into its neighbour.
        g.reduceClipRegion(0, 0, frameWidth, frameHeight);
        g.addTransform(vu::faceToNeedleFrame(frameWidth, frameHeight));

        const auto angle = vu::needleAngle((float)frame);
        auto shadow = needleShape(angle, 0.012f);
        // The offset is in face units, so the shadow falls the same way at every needle angle.
        shadow.applyTransform(juce::AffineTransform::translation(0.007f, 0.012f));
        g.setColour(juce::Colours::black.withAlpha(0.2f));
        g.fillPath(shadow);

        g.setColour(juce::Colour(0xFF17110D));
        g.fillPath(needleShape(angle, 0.0075f));
    }

    return strip;
}

juce::Image renderVuScale(const Fonts& fonts)
{
    constexpr int width = 180;
    constexpr int height = 64;
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(vu::faceToScale(width, height));

    // The arc overshoots the end marks by 0.03 radians, about 1.7 degrees, on each side.
    const auto first = vu::markAngle(vu::minDecibels) - 0.03f;
    const auto last = vu::markAngle(vu::maxDecibels) + 0.03f;
    const auto zero = vu::markAngle(0.0f);

    // The red zone above 0 dB, outside the main arc.
    g.setColour(palette::signalRed);
    // Subtracting 0.03 takes the overshoot back, so the red ends on the top mark. The band spans
    // 0.005 to 0.020 outside the scale radius, clear of the arc's half thickness of 0.00325.
    g.strokePath(arcPath(vu::scaleRadius + 0.0125f, zero, last - 0.03f),
                 juce::PathStrokeType(0.015f));

    g.setColour(palette::ink);
    g.strokePath(arcPath(vu::scaleRadius, first, last), juce::PathStrokeType(0.0065f));

    // Major marks cross the arc (only they reach inside it); minor marks sit outside it.
    for (const auto& mark : scaleMarks)
    {
        const auto angle = vu::markAngle(mark.decibels);
        const auto inner = mark.major ? vu::scaleRadius - 0.045f : vu::scaleRadius;
        const auto outer = mark.major ? vu::scaleRadius + 0.045f : vu::scaleRadius + 0.028f;
        // Zero itself stays in ink; red starts with the first mark above it.
        g.setColour(mark.decibels > 0.0f ? palette::signalRed : palette::ink);
        g.drawLine({ vu::onArc(inner, angle), vu::onArc(outer, angle) },
                   mark.major ? 0.0075f : 0.005f);

        if (mark.text != nullptr)
        {
            g.fillPath(textPath(fonts.sans(), 0.042f, mark.text, vu::onArc(0.575f, angle)));
        }
    }

    return image;
}

juce::Image renderVuBacking(const Fonts& fonts)
{
    constexpr int width = 424;
    constexpr int height = 196;
    juce::Image image(juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);

    // The face, lit warm from a lamp below the scale, darker toward the bezel.
    juce::ColourGradient face(palette::lampFace, width * 0.5f, height * 0.62f,
                              palette::lampFaceEdge, width * 0.5f + width * 0.62f, height * 0.62f,
                              true);
    // At 60% of the radius the colour is only 45% of the way to the edge shade, so the bright
    // centre spreads wider than an even fade.
    face.addColour(0.6, palette::lampFace.interpolatedWith(palette::lampFaceEdge, 0.45f));
    g.setGradientFill(face);
    g.fillAll();

    // Paper grain: a faint, smooth mottling.
    {
        // Read and write, because the grain multiplies the gradient already painted. Running it
        // before the lettering and bezel keeps those free of mottling.
        juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto shade =
                    1.0f + 0.05f * (valueNoise((float)x, (float)y, 37.0f, 23.0f, 7) - 0.5f);
                const auto c = pixels.getPixelColour(x, y);
                pixels.setPixelColour(
                    x, y,
                    juce::Colour::fromFloatRGBA(juce::jmin(1.0f, c.getFloatRed() * shade),
                                                juce::jmin(1.0f, c.getFloatGreen() * shade),
                                                juce::jmin(1.0f, c.getFloatBlue() * shade), 1.0f));
            }
    }

    {
        // The saved state confines face units to the lettering; the bezel below is measured in
        // pixels.
        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(vu::faceToBacking(width, height));
        g.setColour(palette::ink.withAlpha(0.85f));
        g.fillPath(textPath(fonts.serif(), 0.085f, "VU", { vu::pivot.x, 0.655f }));
        g.setColour(palette::ink.withAlpha(0.55f));
        g.fillPath(textPath(fonts.sans(), 0.026f, "TESSALY DSP", { vu::pivot.x, 0.725f }));
    }

    // Bezel: a dark frame with an inner shadow from the glass above.
    const auto bounds = image.getBounds().toFloat();
    g.setColour(juce::Colour(0xFF1B100D));
    g.drawRect(bounds, 7.0f);
    g.setColour(juce::Colour(0xFF3A241C));
    g.drawRect(bounds.reduced(6.0f), 2.0f);
    // The fade runs from y = 8 to y = 30, exactly the 22 px rectangle filled below, which begins
    // where the inner frame line ends.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.35f), 0.0f, 8.0f,
                                           juce::Colours::black.withAlpha(0.0f), 0.0f, 30.0f,
                                           false));
    g.fillRect(bounds.reduced(8.0f).withHeight(22.0f));

    return image;
}

} // namespace oxbloom::artwork
