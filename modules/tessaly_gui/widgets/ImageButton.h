// An on/off switch: a toggling picture button (off face, on face) under a caption whose text
// and colour follow the toggle state. Focused, Space and Return toggle it; screen readers see a
// toggle button whose value is the text of its state.
#pragma once

namespace tessaly_gui
{

class ImageButton : public juce::Component
{
public:
    ImageButton(juce::Image offImage, juce::Image onImage, juce::String offText,
                juce::String onText);

    // The inner button, for parameter attachments, mouse listeners, keyboard focus and a screen
    // reader's title and help.
    juce::ImageButton& getButton() { return button; }

    // What a screen reader reads for each state; "Off" and "On" unless set.
    void setStateTexts(juce::String offState, juce::String onState);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    // The picture button: a key toggles it at once, as a click does (one edit of an attached
    // parameter), and it tells screen readers its state in the owner's words.
    class Face : public juce::ImageButton
    {
    public:
        using juce::ImageButton::ImageButton;

        bool keyPressed(const juce::KeyPress& key) override;
        void toggle();

        juce::String offStateText{ "Off" };
        juce::String onStateText{ "On" };

    private:
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    };

    void showToggleState();

    Face button;
    juce::String offText;
    juce::String onText;
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageButton)
};

} // namespace tessaly_gui
