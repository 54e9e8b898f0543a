/*
 * Cuts one frame out of a vertical strip by turning a position into a row offset and scaling that
 * part of the image into place.
 */
namespace tessaly_gui
{

FilmStrip::FilmStrip(juce::Image stripImage, int frameCount)
    : image(std::move(stripImage))
    , numFrames(juce::jmax(0, frameCount))
{
}

int FilmStrip::getFrameWidth() const
{
    return (image.isNull() || numFrames == 0) ? 0 : image.getWidth();
}

int FilmStrip::getFrameHeight() const
{
    return (image.isNull() || numFrames == 0) ? 0 : image.getHeight() / numFrames;
}

int FilmStrip::frameIndexFor(float proportion) const
{
    // With 256 frames, 0.5 gives 127.5 and so frame 127; the last frame, 255, needs the full 1.0.
    return (int)((float)(numFrames - 1) * proportion);
}

void FilmStrip::drawFrame(juce::Graphics& g, float proportion,
                          juce::Rectangle<int> destination) const
{
    const auto frameWidth = getFrameWidth();
    const auto frameHeight = getFrameHeight();

    // This also covers a missing image and a zero frame count, as both sizes are then 0.
    if (frameWidth <= 0 || frameHeight <= 0 || destination.isEmpty())
        return;

    g.drawImage(image, destination.getX(), destination.getY(), destination.getWidth(),
                destination.getHeight(), 0, frameIndexFor(proportion) * frameHeight, frameWidth,
                frameHeight);
}

} // namespace tessaly_gui
