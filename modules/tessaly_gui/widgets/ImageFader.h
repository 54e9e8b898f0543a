// A slider whose whole face is one frame of a 256-frame vertical film strip, with the
// CustomDialLabel caption in its text box. Style, range and text box are the owner's to set.
#pragma once

namespace tessaly_gui
{

class ImageFader : public juce::Slider
{
public:
    static constexpr int framesPerStrip = 256;

    ImageFader();
    ~ImageFader() override;

    // Shares the strip's pixels; the frame size is the strip width by height / 256.
    void setImage(juce::Image newFilmStrip);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    CustomDialLabel customDialLabel;
    FilmStrip filmStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageFader)
};

} // namespace tessaly_gui
