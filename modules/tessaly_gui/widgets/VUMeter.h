// An analogue level meter of three layered pictures: a lit backing, the printed scale and a
// 129-frame needle strip, driven by a hidden slider that holds the level in decibels. Screen
// readers see the meter alone, as a read-only level in decibels.
#pragma once

namespace tessaly_gui
{

class VUMeter : public juce::Component
{
public:
    VUMeter();

    // Needle strip (129 frames), printed scale overlay, backing panel.
    void setImages(juce::Image newNeedleStrip, juce::Image newOverlayImage,
                   juce::Image newBackingImage);

    // The level in decibels lives here: −20 to +3 on a 0.1 grid, skewed by 1.85.
    juce::Slider& getMeterSlider() { return meterSlider; }

    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    static constexpr int needleFrames = 129;

    FilmStrip needleStrip;
    juce::Image overlayImage;
    juce::Image backingImage;
    juce::Slider meterSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VUMeter)
};

} // namespace tessaly_gui
