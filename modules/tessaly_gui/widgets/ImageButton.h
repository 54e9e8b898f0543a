// An on/off switch: a toggling picture button (off face, on face) under a caption whose text
// and colour follow the toggle state.
#pragma once

namespace tessaly_gui
{

class ImageButton : public juce::Component
{
public:
    ImageButton(juce::Image offImage, juce::Image onImage, juce::String offText,
                juce::String onText);

    // The inner button, for parameter attachments and mouse listeners.
    juce::ImageButton& getButton() { return button; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void showToggleState();

    juce::ImageButton button;
    juce::String offText;
    juce::String onText;
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageButton)
};

} // namespace tessaly_gui
