// The editor's 2000 x 1200 opaque background panel (worn oxblood paint on brushed steel) and
// the 2163 x 472 "Tessaly DSP" word-mark.
#include "Artwork.h"

namespace oxbloom::artwork
{

// Paints two pictures entirely in code and returns each as an in-memory software image. The panel
// is built in two stages: a pixel loop shades the paint from noise, then a graphics context layers
// scratches, folded edges, border, screws and name over it, so later calls cover earlier ones. The
// word-mark is laid out from measured glyph outlines instead, because the width of the lettering
// depends on the font. Positions come from constants and hash calls with fixed arguments, and no
// clock or random generator is read here.
juce::Image renderBackground(const Fonts& fonts)
{
    constexpr int width = 2000;
    constexpr int height = 1200;
    // Passing false skips clearing, which is fine only because the loop below writes every pixel
    // before anything is blended on top.
    juce::Image image(juce::Image::RGB, width, height, false, juce::SoftwareImageType());

    // Paint: brushed grain along x (slow noise, so rows stay smooth), broad worn patches, and a
    // vignette that keeps the centre a little lighter.
    {
        // The inner scope ends this raw pixel access before the Graphics object starts drawing on
        // the same image.
        juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        const auto base = palette::paint;

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto grain = valueNoise((float)x, (float)y, 420.0f, 1.0f, 11) - 0.5f;
                const auto patches = valueNoise((float)x, (float)y, 260.0f, 190.0f, 23) - 0.5f;
                // dx runs from -1 at the left edge to almost 1 at the right. dy is centred at 45%
                // of the height, y = 540, so it is about -0.82 at the top and almost 1 at the
                // bottom.
                const auto dx = ((float)x - width * 0.5f) / (width * 0.5f);
                const auto dy = ((float)y - height * 0.45f) / (height * 0.55f);
                // The jmin caps the darkening at 28%: a bottom corner gives 0.7 + 0.8 = 1.5,
                // clamped to 1, so 0.72. Halfway up the left edge the sum is 0.7, giving about
                // 0.80.
                const auto vignette =
                    1.0f - 0.28f * juce::jmin(1.0f, dx * dx * 0.7f + dy * dy * 0.8f);
                const auto shade = vignette * (1.0f + 0.10f * grain + 0.16f * patches);
                // Only the peaks of the patch noise wear through: a value of 0.42 gives 0.10 * 1.4
                // = 0.14, a 14% blend toward the bare colour, while 0.32 or less gives none.
                const auto wear = juce::jmax(0.0f, patches - 0.32f) * 1.4f;

                const auto colour =
                    juce::Colour::fromFloatRGBA(juce::jmin(1.0f, base.getFloatRed() * shade),
                                                juce::jmin(1.0f, base.getFloatGreen() * shade),
                                                juce::jmin(1.0f, base.getFloatBlue() * shade), 1.0f)
                        .interpolatedWith(juce::Colour(0xFF6E5A4C), wear);
                pixels.setPixelColour(x, y, colour);
            }
        }
    }

    juce::Graphics g(image);

    // A few long, faint scratches in the paint.
    for (int i = 0; i < 14; ++i)
    {
        // The second argument separates the properties of one scratch, so its place, length, slope
        // and opacity vary independently while i selects the scratch.
        const auto x = 100.0f + 1800.0f * hashNoise(i, 1, 31);
        const auto y = 80.0f + 1040.0f * hashNoise(i, 2, 31);
        const auto length = 40.0f + 140.0f * hashNoise(i, 3, 31);
        const auto angle = -0.4f + 0.8f * hashNoise(i, 4, 31);
        g.setColour(juce::Colour(0xFF9A8470).withAlpha(0.10f + 0.08f * hashNoise(i, 5, 31)));
        g.drawLine(x, y, x + length * std::cos(angle), y + length * std::sin(angle), 1.6f);
    }

    // Folded edges: light along the top and left, shade along the bottom and right.
    const auto bounds = image.getBounds().toFloat();
    g.setColour(juce::Colours::white.withAlpha(0.10f));
    g.fillRect(bounds.withHeight(6.0f));
    g.fillRect(bounds.withWidth(6.0f));
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRect(bounds.withTop(bounds.getBottom() - 8.0f));
    g.fillRect(bounds.withLeft(bounds.getRight() - 8.0f));

    // Brass pin-stripe border and the four corner screws.
    g.setColour(palette::brass.withAlpha(0.55f));
    g.drawRoundedRectangle(bounds.reduced(44.0f), 20.0f, 3.0f);
    g.setColour(juce::Colours::black.withAlpha(0.3f));
    // Shifted 3 px down, this darker line lies just under the horizontal brass lines and makes the
    // stripe look raised.
    g.drawRoundedRectangle(bounds.reduced(44.0f).translated(0.0f, 3.0f), 20.0f, 2.0f);

    // Half of the border's 44 px inset, so the screw centres sit in the margin outside the
    // pin-stripe.
    const float screwInset = 22.0f;
    const juce::Point<float> corners[] = { { screwInset, screwInset },
                                           { width - screwInset, screwInset },
                                           { screwInset, height - screwInset },
                                           { width - screwInset, height - screwInset } };
    for (int i = 0; i < 4; ++i)
        drawScrew(g, corners[i], 14.0f, juce::MathConstants<float>::pi * hashNoise(i, 9, 41));

    // Engraved model name in the lower right corner, clear of every control.
    const auto name = textPath(fonts.serif(), 46.0f, "OXBLOOM", { 1760.0f, 1125.0f });
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    // The dark copy goes first and 2 px lower, so only its lower edge shows beneath the ivory
    // letters.
    g.fillPath(name, juce::AffineTransform::translation(0.0f, 2.0f));
    g.setColour(palette::ivory.withAlpha(0.6f));
    g.fillPath(name);

    return image;
}

juce::Image renderLogo(const Fonts& fonts)
{
    constexpr int width = 2163;
    constexpr int height = 472;
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);

    // "Tessaly" in ivory serif, then "DSP" reversed out of a brass plate.
    auto word = textPath(fonts.serif(), 380.0f, "Tessaly", { 0.0f, 0.0f });
    // Built only to be measured: the plate needs the text width before its centre is known, and
    // the letters are built again there. The 120 adds 60 px on each side.
    const auto plateText = textPath(fonts.sans(), 190.0f, "DSP", { 0.0f, 0.0f });
    const auto plateWidth = plateText.getBounds().getWidth() + 120.0f;
    const auto plateHeight = 250.0f;
    const auto gap = 70.0f;
    const auto total = word.getBounds().getWidth() + gap + plateWidth;
    // Centres word, gap and plate as one group: a word 1300 wide and a plate 500 wide total 1870,
    // so left is 146.5. Nothing is scaled to fit, so a wider font could overrun the image.
    const auto left = (width - total) * 0.5f;

    // Subtracting the word's own bounds cancels whatever offset the outline has, putting its left
    // edge at left and its middle at half height.
    word.applyTransform(juce::AffineTransform::translation(
        left - word.getBounds().getX(), height * 0.5f - word.getBounds().getCentreY()));
    g.setColour(palette::ivory);
    g.fillPath(word);

    // Reads the word's bounds after the move above; taken earlier, they would misplace the plate.
    const juce::Rectangle<float> plate(word.getBounds().getRight() + gap,
                                       height * 0.5f - plateHeight * 0.5f + 18.0f, plateWidth,
                                       plateHeight);
    juce::Path plateShape;
    plateShape.addRoundedRectangle(plate, 26.0f);
    auto letters = textPath(fonts.sans(), 190.0f, "DSP", plate.getCentre());
    // Even-odd filling leaves areas covered by both plate and letter empty, so the letters become
    // transparent holes, while the inside of the D, enclosed by a third contour, stays brass.
    plateShape.setUsingNonZeroWinding(false);
    plateShape.addPath(letters);
    g.setGradientFill(juce::ColourGradient(palette::brassLight, plate.getX(), plate.getY(),
                                           palette::brass, plate.getX(), plate.getBottom(), false));
    g.fillPath(plateShape);

    return image;
}

} // namespace oxbloom::artwork
