// A decibel scale (a mark and a number every 3 dB from the top down) drawn beside a vertical
// slider that fills the left half of the component.
#pragma once

namespace tessaly_gui
{

class Meter : public juce::Component
{
public:
    static constexpr juce::uint32 scaleColour = 0xFF7B818B;

    // The slider is vertical, −24 to 0 dB on a 0.1 grid, without a text box; a display only,
    // so the meter takes no clicks.
    Meter();
    ~Meter() override;

    juce::Slider& getMeterSlider() { return meterSlider; }

    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::LookAndFeel_V4 lookAndFeel;
    juce::Slider meterSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Meter)
};

} // namespace tessaly_gui
