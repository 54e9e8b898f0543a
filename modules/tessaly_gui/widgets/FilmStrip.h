// A film strip holds every frame of a control stacked vertically, frame 0 (the minimum) at the
// top. The picture-driven widgets keep one and ask it which frame to show and where.
#pragma once

namespace tessaly_gui
{

class FilmStrip
{
public:
    FilmStrip() = default;

    // Shares the image's pixels. A negative frame count counts as no frames.
    FilmStrip(juce::Image stripImage, int frameCount);

    const juce::Image& getImage() const { return image; }
    int getNumFrames() const { return numFrames; }

    // The image width by its height / frame count (rows left over are never shown); 0 by 0
    // without an image or frames. A strip shorter than its frame count has frames 0 rows high.
    int getFrameWidth() const;
    int getFrameHeight() const;

    // The frame shown for a normalised position: trunc((count - 1) * p) in float arithmetic.
    int frameIndexFor(float proportion) const;

    // Draws the frame for `proportion` stretched into `destination`. Draws nothing for a frame
    // of zero width or height, or for an empty destination.
    void drawFrame(juce::Graphics& g, float proportion, juce::Rectangle<int> destination) const;

private:
    juce::Image image;
    int numFrames = 0;
};

} // namespace tessaly_gui
