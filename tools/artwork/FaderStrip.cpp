// The vertical fader strip: 256 frames of 104 x 444, a bakelite cap riding in a dark slot,
// frame 0 at the bottom of its travel and frame 255 at the top.
#include "Artwork.h"

namespace oxbloom::artwork
{

namespace
{
constexpr int faderWidth = 104;
constexpr int faderHeight = 444;
// The slot reaches 18 pixels past the cap's centre at both ends of the travel. Half the cap is 19
// high, so at either end it just covers the slot's end; change these lengths together.
constexpr float slotTop = 26.0f;
constexpr float slotBottom = 408.0f;
constexpr float travelBottom = 390.0f; // cap centre at the minimum
constexpr float travelTop = 44.0f;     // cap centre at the maximum
constexpr float capWidth = 62.0f;
constexpr float capHeight = 38.0f;

// Divides by 255, not 256, so the last frame reaches the top exactly: frame 0 gives 390, frame 128
// about 216.3 and frame 255 gives 44. One frame moves the cap by about 1.36 pixels.
float capCentreY(int frame)
{
    return juce::jmap((float)frame / (float)(faderFrames - 1), travelBottom, travelTop);
}

void drawTrack(juce::Graphics& g)
{
    const auto cx = faderWidth * 0.5f;

    // Scale marks either side of the slot, one every tenth of the travel.
    for (int i = 0; i <= 10; ++i)
    {
        // Uses the same mapping as capCentreY(), so the cap's index line meets the marks. They lie
        // 34.6 apart, with the longer ones at 390, 217 and 44.
        const auto y = juce::jmap((float)i / 10.0f, travelBottom, travelTop);
        const auto major = i % 5 == 0;
        const auto length = major ? 16.0f : 10.0f;
        g.setColour(palette::ivory.withAlpha(major ? 0.8f : 0.55f));
        g.drawLine(cx - 14.0f - length, y, cx - 14.0f, y, major ? 2.0f : 1.4f);
        g.drawLine(cx + 14.0f, y, cx + 14.0f + length, y, major ? 2.0f : 1.4f);
    }

    const juce::Rectangle<float> slot(cx - 5.0f, slotTop, 10.0f, slotBottom - slotTop);
    // The light shape is 2 pixels larger on each side, so the dark slot painted over it leaves a
    // thin rim.
    g.setColour(palette::paintLight.withAlpha(0.5f));
    g.fillRoundedRectangle(slot.expanded(2.0f), 6.0f);
    g.setColour(juce::Colour(0xFF0C0706));
    g.fillRoundedRectangle(slot, 5.0f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawLine(slot.getX() + 2.0f, slot.getY() + 4.0f, slot.getX() + 2.0f, slot.getBottom() - 4.0f,
               2.0f);
}

// Paints from back to front: shadow, body, ridges, index line, then edges. The cap spans x = 21 to
// 83, wide enough to hide the scale marks it passes over.
void drawCap(juce::Graphics& g, float cy)
{
    const auto cx = faderWidth * 0.5f;
    const juce::Rectangle<float> cap(cx - capWidth * 0.5f, cy - capHeight * 0.5f, capWidth,
                                     capHeight);
    juce::Path outline;
    outline.addRoundedRectangle(cap, 7.0f);
    fillSoftShadow(g, outline, { 2.0f, 7.0f }, 6.0f, 0.8f);

    g.setGradientFill(juce::ColourGradient(palette::bakeliteLight, cap.getX(), cap.getY(),
                                           palette::bakelite, cap.getX(), cap.getBottom(), false));
    g.fillPath(outline);

    // Grip ridges above and below the index line, lit from above.
    for (int i = 1; i <= 3; ++i)
    {
        for (auto sign : { -1.0f, 1.0f })
        {
            const auto y = cy + sign * (4.0f + (float)i * 3.5f);
            g.setColour(juce::Colours::black.withAlpha(0.45f));
            g.drawLine(cap.getX() + 7.0f, y, cap.getRight() - 7.0f, y, 1.2f);
            g.setColour(juce::Colours::white.withAlpha(0.08f));
            g.drawLine(cap.getX() + 7.0f, y + 1.2f, cap.getRight() - 7.0f, y + 1.2f, 1.0f);
        }
    }

    g.setColour(palette::ivory);
    // Three pixels high and centred on cy, so it points at the exact value on the scale.
    g.fillRect(juce::Rectangle<float>(cap.getX() + 3.0f, cy - 1.5f, capWidth - 6.0f, 3.0f));

    g.setColour(juce::Colours::white.withAlpha(0.18f));
    g.drawRoundedRectangle(cap.reduced(1.0f), 6.0f, 1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawRoundedRectangle(cap.reduced(0.5f), 7.0f, 1.0f);
}
} // namespace

// The track is the same in all frames, so it is drawn once and copied, and only the cap is drawn
// anew for each frame.
juce::Image renderFaderStrip()
{
    juce::Image track(juce::Image::ARGB, faderWidth, faderHeight, true, juce::SoftwareImageType());
    {
        // The inner scope ends this Graphics before the finished track is used as a source.
        juce::Graphics g(track);
        drawTrack(g);
    }

    juce::Image strip(juce::Image::ARGB, faderWidth, faderHeight * faderFrames, true,
                      juce::SoftwareImageType());
    juce::Graphics g(strip);

    for (int frame = 0; frame < faderFrames; ++frame)
    {
        // setOrigin() is relative to the current origin, so it must be undone after each frame.
        // Otherwise the offsets would add up, and frame 2 would start at 444 + 888 instead of 888.
        // The clip, undone with it, keeps drawing out of the neighbouring frames.
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(0, frame * faderHeight);
        g.reduceClipRegion(0, 0, faderWidth, faderHeight);
        g.drawImageAt(track, 0, 0);
        drawCap(g, capCentreY(frame));
    }

    return strip;
}

} // namespace oxbloom::artwork
