// A slider whose whole face is one frame of a 256-frame vertical film strip, with the
// CustomDialLabel caption in its text box. Style, range and text box are the owner's to set.
// Focused, it moves by keys, and screen readers see it as a slider; either way each change is
// one edit, begun and ended, as a drag is.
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

    // A key's step: the range's interval, or a hundredth of the range when that is larger.
    // A big step (Page Up, Page Down) is a tenth of the range.
    double getKeyStep() const;
    double getBigKeyStep() const;

    // Moves to `newValue` (clamped and snapped to the range) as one edit between a drag's start
    // and end notifications; nothing is sent when the value would stay where it is.
    void setValueAsOneEdit(double newValue);

    // Up and Right step up, Down and Left step down, Page Up and Page Down take big steps,
    // Home and End go to the ends. Keys held with a modifier are left to others.
    bool keyPressed(const juce::KeyPress& key) override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    CustomDialLabel customDialLabel;
    FilmStrip filmStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageFader)
};

} // namespace tessaly_gui
