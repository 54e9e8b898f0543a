/*
 * Joins a toggling picture button, a caption laid over it and a screen reader description into one
 * switch. The button's toggle state is the only record of on and off. Clicks, keys and screen
 * reader actions change it, and the button's onClick then brings the caption into line through
 * showToggleState.
 */
namespace tessaly_gui
{

namespace
{
const juce::Colour captionOnColour{ 0xFF000000 };
const juce::Colour captionOffColour{ 0xFFF5F5F5 };

// A switch for screen readers: a toggle button that presses and toggles at once, whose value is
// the text of its state.
class SwitchAccessibility : public juce::AccessibilityHandler
{
public:
    // The base class is built before the button member is set, so it is given the parameter. Press
    // and toggle share one callback, and the state text is fetched through another.
    SwitchAccessibility(juce::Button& switchToDescribe, std::function<void()> toggle,
                        std::function<juce::String()> stateText)
        : juce::AccessibilityHandler(switchToDescribe, juce::AccessibilityRole::toggleButton,
                                     juce::AccessibilityActions()
                                         .addAction(juce::AccessibilityActionType::press, toggle)
                                         .addAction(juce::AccessibilityActionType::toggle, toggle),
                                     { std::make_unique<StateText>(std::move(stateText)) })
        , button(switchToDescribe)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // Marking the state checkable in both cases lets a reader announce off as unchecked
        // instead of as a plain button.
        const auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
        return button.getToggleState() ? state.withChecked() : state;
    }

private:
    class StateText : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit StateText(std::function<juce::String()> textToRead)
            : text(std::move(textToRead))
        {
        }

        bool isReadOnly() const override { return true; }
        // The callback runs on every read, so a text changed later through setStateTexts is picked
        // up.
        juce::String getCurrentValueAsString() const override { return text(); }
        // Empty because the value is read-only; the state is changed through the press and toggle
        // actions.
        void setValueAsString(const juce::String&) override {}

    private:
        std::function<juce::String()> text;
    };

    juce::Button& button;
};
} // namespace

bool ImageButton::Face::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::spaceKey || key == juce::KeyPress::returnKey)
    {
        // The key counts as used even when the button is disabled and toggle does nothing, so it
        // does not travel on to the parent.
        toggle();
        return true;
    }
    return false;
}

// A click's toggle, made at once rather than from the message loop.
void ImageButton::Face::toggle()
{
    if (isEnabled())
        setToggleState(!getToggleState(), juce::sendNotificationSync);
}

std::unique_ptr<juce::AccessibilityHandler> ImageButton::Face::createAccessibilityHandler()
{
    // Both callbacks capture this button, which owns the handler and so outlives it.
    return std::make_unique<SwitchAccessibility>(
        *this, [this] { toggle(); },
        [this] { return getToggleState() ? onStateText : offStateText; });
}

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
    // The first flag leaves the button's size to resized. The clear overlays add no tint, and the
    // final 0 is the alpha threshold for hits, so transparent parts of the picture can be clicked
    // too.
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

    // A toggle state set from code reaches the caption only if it is sent with a notification,
    // since onClick is the one link between them.
    button.onClick = [this] { showToggleState(); };
}

void ImageButton::setStateTexts(juce::String offState, juce::String onState)
{
    button.offStateText = std::move(offState);
    button.onStateText = std::move(onState);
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
    // The caption scales with the width: 100 pixels give a font height of 17, replacing the 10 set
    // in the constructor.
    label.setFont(juce::Font("Helvetica", "Bold", (float)(getWidth() * 0.17)));
}

} // namespace tessaly_gui
