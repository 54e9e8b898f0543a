// Film-strip arithmetic shared by the picture-driven widgets: a strip holds every frame of a
// control stacked vertically, frame 0 (the minimum) at the top.
#pragma once

namespace tessaly_gui
{

// The frame shown for a normalised position: trunc((count - 1) * p) in float arithmetic.
inline int frameIndexFor(int numFrames, float proportion)
{
    return (int)((float)(numFrames - 1) * proportion);
}

// Draws frame `index` of `strip` stretched into the destination rectangle. A frame of zero
// width or height (a strip shorter than its frame count) draws nothing.
inline void drawFilmStripFrame(juce::Graphics& g, const juce::Image& strip, int index,
                               int frameWidth, int frameHeight, juce::Rectangle<int> destination)
{
    if (strip.isNull() || frameWidth <= 0 || frameHeight <= 0 || destination.isEmpty())
        return;

    g.drawImage(strip, destination.getX(), destination.getY(), destination.getWidth(),
                destination.getHeight(), 0, index * frameHeight, frameWidth, frameHeight);
}

} // namespace tessaly_gui
