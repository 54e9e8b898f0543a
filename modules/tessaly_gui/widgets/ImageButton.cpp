namespace tessaly_gui
{

namespace
{
const juce::Colour captionOnColour{ 0xFF000000 };
const juce::Colour captionOffColour{ 0xFFF5F5F5 };
} // namespace

ImageButton::ImageButton(juce::Image offImage, juce::Image onImage, juce::String offTextToUse,
                         juce::String onTextToUse)
    : button(juce::String())
    , offText(std::move(offTextToUse))
    , onText(std::move(onTextToUse))
    , label(juce::String(), juce::String())
{
    button.setClickingTogglesState(true);

    // Hovering keeps the off face; the on face shows while pressed or toggled on.
    const juce::Colour noOverlay(0x00000000);
    button.setImages(false, true, true, offImage, 1.0f, noOverlay, offImage, 1.0f, noOverlay,
                     onImage, 1.0f, noOverlay, 0.0f);

    addAndMakeVisible(button);
    addAndMakeVisible(label);

    label.setJustificationType(juce::Justification::centred);
    label.setFont(juce::Font("Helvetica", "Bold", 10.0f));
    label.setColour(juce::Label::textColourId,
                    button.getToggleState() ? captionOnColour : captionOffColour);

    // The caption lies on top but never takes a click, so clicking the text toggles the switch.
    label.setInterceptsMouseClicks(false, false);
    label.setText(button.getToggleState() ? onText : offText, juce::dontSendNotification);

    button.onClick = [this] { showToggleState(); };
}

void ImageButton::showToggleState()
{
    const auto isOn = button.getToggleState();
    label.setText(isOn ? onText : offText, juce::dontSendNotification);
    label.setColour(juce::Label::textColourId, isOn ? captionOnColour : captionOffColour);
}

void ImageButton::paint(juce::Graphics&) {}

void ImageButton::resized()
{
    button.setBounds(0, 0, getWidth(), getHeight());
    label.setBounds(0, 0, getWidth(), getHeight());
    label.setFont(juce::Font("Helvetica", "Bold", (float)(getWidth() * 0.17)));
}

} // namespace tessaly_gui
