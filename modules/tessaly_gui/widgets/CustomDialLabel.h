// The look-and-feel that draws a slider's value box: the slider's name at rest, its value and
// suffix while the pointer is over the slider or a button is held on it.
#pragma once

namespace tessaly_gui
{

class CustomDialLabel : public juce::LookAndFeel_V4
{
public:
    CustomDialLabel() = default;

    void drawLabel(juce::Graphics& g, juce::Label& label) override;

    // 0 shows the value truncated toward zero; anything else shows it as a float.
    int showDecimals = 1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomDialLabel)
};

} // namespace tessaly_gui
