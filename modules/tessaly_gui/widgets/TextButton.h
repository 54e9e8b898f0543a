// A plain text push button with its own pair of looks: a dark resting look and a lit accent
// look, chosen with setAccented.
#pragma once

namespace tessaly_gui
{

class TextButton : public juce::TextButton
{
public:
    // Starts with the dark look; the accent look uses the warm amber colour scheme.
    explicit TextButton(const juce::String& buttonText = {});
    ~TextButton() override;

    void setAccented(bool shouldBeAccented);
    bool isAccented() const { return &getLookAndFeel() == &accentLook; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::LookAndFeel_V4 restingLook;
    juce::LookAndFeel_V4 accentLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TextButton)
};

} // namespace tessaly_gui
