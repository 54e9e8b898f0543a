// Building the plug-in window: its controls and their pictures, the description line and the
// VU meter, laid out for the window's size.
#include "editor/PluginEditor.h"

#include "editor/EditorLayout.h"
#include "editor/EditorSize.h"
#include "editor/FocusOrder.h"
#include "editor/pictures/PictureCache.h"
#include "processor/PluginProcessor.h"

#include <BinaryData.h>

namespace oxbloom
{
namespace
{
constexpr int meterRefreshMilliseconds = 20;
// Counted in meter ticks, not in milliseconds, so changing the meter's interval changes the bar's
// pace as well.
constexpr int barRefreshTicks = 5;
constexpr double aspectRatio = 1.5;
constexpr double sizeFactor = 0.75;
constexpr int textBoxHeight = 16;

// A fader or dial in its slot, with its value box below it.
void placeSlider(juce::Component& widget, juce::Rectangle<int> slot, int textBoxWidth)
{
    // The cast is unchecked, so only sliders may come here: resized() calls this for the gain,
    // effect and mix groups, whose widgets addSliders() makes.
    auto& slider = static_cast<juce::Slider&>(widget);
    slider.setBounds(slot);
    // The false leaves the value box editable, so a value can also be typed in.
    slider.setTextBoxStyle(juce::Slider::TextBoxBelow, false, textBoxWidth, textBoxHeight);
}

template <size_t numSlots>
void placeSlider(juce::Component& widget, const std::array<juce::Rectangle<int>, numSlots>& slots,
                 size_t index, int textBoxWidth)
{
    // A control beyond the layout's slots is left unplaced instead of reading past the array: with
    // two slots, index 2 does nothing.
    if (index < numSlots)
        placeSlider(widget, slots[index], textBoxWidth);
}

// A control's title and help for screen readers; the help is also what hovering shows. JUCE's
// own widgets read their help from the tooltip, which shows nowhere without a tooltip window.
void describe(juce::Component& control, const juce::String& title, const juce::String& help)
{
    control.setTitle(title);
    control.setHelpText(help);
    // A component that is no tooltip client keeps just the title and the help text. For the
    // controls, mouseEnter() reads that help text back, so it has to be set on the component that
    // serves as pointerTarget.
    if (auto* tooltipClient = dynamic_cast<juce::SettableTooltipClient*>(&control))
        tooltipClient->setTooltip(help);
}
} // namespace

// Members are initialised in the order the class declares them, whatever the order written here.
// The bar is built from presets and the parts come from the bar, so the declarations must keep
// presets, presetBar and presetBarParts in that sequence.
TessalyoxbloomAudioProcessorEditor::TessalyoxbloomAudioProcessorEditor(
    TessalyoxbloomAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner)
    , audioProcessor(owner)
    , presets(owner.getPresets(), owner.getComparison())
    , presetBar(presets,
                cachedPicture({ BinaryData::preset_plate_png, BinaryData::preset_plate_pngSize }))
    , presetBarParts(presetBar.getParts())
{
    // Children added later lie in front, so the backdrop goes in first to stay behind the
    // controls.
    addAndMakeVisible(backdrop);
    addAndMakeVisible(presetBar);
    // The true also passes on mouse events from components nested in a part. The destructor takes
    // the listeners off again.
    for (auto& part : presetBarParts)
    {
        describe(*part.component, part.title, part.description);
        part.component->addMouseListener(this, true);
    }

    const auto& definitions = audioProcessor.getParameterDefinitions();
    // The position of a definition in its array becomes the control's indexInGroup, which later
    // picks its slot in resized(). Reordering the definitions therefore moves the controls in the
    // window.
    addSliders(Group::gainFader, definitions.gainParameters,
               cachedPicture({ BinaryData::Ver_slider_png, BinaryData::Ver_slider_pngSize }));
    const auto knob = cachedPicture({ BinaryData::Knob_mid_png, BinaryData::Knob_mid_pngSize });
    addSliders(Group::effectDial, definitions.effectParameters, knob);
    addSliders(Group::mixDial, definitions.mixParameters, knob);
    addToggles(definitions.boolParameters,
               cachedPicture({ BinaryData::pad_off_png, BinaryData::pad_off_pngSize }),
               cachedPicture({ BinaryData::pad_on_png, BinaryData::pad_on_pngSize }));
    addChoiceSwitches(
        definitions.choiceParameters,
        cachedPicture({ BinaryData::wide_pad_off_png, BinaryData::wide_pad_off_pngSize }),
        cachedPicture({ BinaryData::wide_pad_on_png, BinaryData::wide_pad_on_pngSize }));

    vuMeter.setImages(
        cachedPicture({ BinaryData::vu_meter_png, BinaryData::vu_meter_pngSize }),
        cachedPicture({ BinaryData::scale_vumeter_png, BinaryData::scale_vumeter_pngSize }),
        cachedPicture({ BinaryData::VU_meter_back_png, BinaryData::VU_meter_back_pngSize }));
    // The meter is not one of the controls: it has no parameter, so layoutOrder() names it
    // directly and resized() places it on its own.
    describe(vuMeter, "VU Meter", "Shows the level of the plugin's output, in decibels.");
    addAndMakeVisible(vuMeter);

    // Ticks arrive through the message loop, so none comes in before this constructor has
    // returned.
    startTimer(meterRefreshMilliseconds);

    addAndMakeVisible(descriptionLabel);
    descriptionLabel.setJustificationType(juce::Justification::centred);
    // The first byte is alpha: 0x80 is 128 of 255, so the text is about half transparent.
    descriptionLabel.setColour(juce::Label::textColourId, juce::Colour(0x80f5f5f5));

    // The editor keeps Tab to its controls. Focused itself, it stands for "no control", which
    // is where a click on the window's background leaves focus.
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus(true);
    // Needs the controls to exist already, because it looks them up by parameter ID. One added
    // after this point would be left out of the order.
    focusOrder = layoutOrder();
    for (auto* control : focusOrder)
        control->setWantsKeyboardFocus(true);
    // Added without being made visible, and after the controls, so that it lies in front of them
    // once it shows.
    addChildComponent(focusMark);

    // The size is set last: a change of size makes JUCE call resized(), which can only place
    // controls that have been added by then.
    const auto storedSize = audioProcessor.getStoredEditorSize();
    setEditorSize(storedSize.x, storedSize.y, *this, aspectRatio, sizeFactor);
}

TessalyoxbloomAudioProcessorEditor::~TessalyoxbloomAudioProcessorEditor()
{
    // The callback uses the meter and the preset bar, so the timer stops before the members are
    // destroyed.
    stopTimer();

    // The components still exist while this body runs; they are destroyed with the members
    // afterwards, so the pointers are valid here.
    for (auto& part : presetBarParts)
        part.component->removeMouseListener(this);
    for (auto& control : controls)
        control.pointerTarget->removeMouseListener(this);
}

// Faders or dials, one per definition: each attachment gives its control the parameter's value
// at once.
void TessalyoxbloomAudioProcessorEditor::addSliders(
    Group group, const juce::Array<FloatParameterDefinition>& definitions,
    const juce::Image& filmStrip)
{
    auto& tree = audioProcessor.getValueTreeState();

    for (int i = 0; i < definitions.size(); ++i)
    {
        const auto& definition = definitions.getReference(i);
        auto fader = std::make_unique<tessaly_gui::ImageFader>();

        Control control{ group, i, definition.paramID };
        // An attachment needs an existing parameter. Without one the fader still appears in its
        // slot, but moves nothing.
        if (tree.getParameter(definition.paramID) != nullptr)
        {
            // The attachment installs its own textFromValueFunction, so it must be made before the
            // unit is added. The wrapper keeps a copy of that function and appends to its result:
            // "3.0" with the unit "dB" reads "3.0 dB". In the other order the attachment would
            // replace the wrapper and the unit would be lost.
            control.sliderAttachment =
                std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
                    tree, definition.paramID, *fader);
            // The parameter's own text, then its unit: what screen readers read.
            if (definition.unit.isNotEmpty())
                fader->textFromValueFunction = [text = fader->textFromValueFunction,
                                                unit = " " + definition.unit](double value)
                { return text(value) + unit; };
        }

        fader->setImage(filmStrip);
        fader->setName(definition.name);
        describe(*fader, definition.name, definition.description);
        // Effect and mix dials are both rotary and turn by dragging up or down, not round.
        fader->setSliderStyle(group == Group::gainFader ? juce::Slider::LinearVertical
                                                        : juce::Slider::RotaryVerticalDrag);
        // The fader itself, not its text box: moving onto the text box counts as leaving.
        fader->addMouseListener(this, false);
        addAndMakeVisible(*fader);

        // The pointer is taken before the move empties fader. The widget itself stays where it is
        // on the heap, so the pointer, the attachment and the listener remain valid when the
        // controls vector grows.
        control.pointerTarget = fader.get();
        control.widget = std::move(fader);
        controls.push_back(std::move(control));
    }
}

// Two-picture switches, each captioned with its parameter's name.
void TessalyoxbloomAudioProcessorEditor::addToggles(
    const juce::Array<BoolParameterDefinition>& definitions, const juce::Image& offImage,
    const juce::Image& onImage)
{
    for (int i = 0; i < definitions.size(); ++i)
    {
        const auto& definition = definitions.getReference(i);
        // The name is passed three times: as the title and as the caption for off and for on, so
        // the caption reads the same in both states.
        addSwitch(Group::toggle, i, definition.paramID, definition.name, definition.name,
                  definition.name, definition.description, offImage, onImage);
    }
}

// A choice of two (Quality) as a two-picture switch captioned with the choice it stands at.
void TessalyoxbloomAudioProcessorEditor::addChoiceSwitches(
    const juce::Array<ChoiceParameterDefinition>& definitions, const juce::Image& offImage,
    const juce::Image& onImage)
{
    for (int i = 0; i < definitions.size(); ++i)
    {
        const auto& definition = definitions.getReference(i);
        // A parameter with any other number of choices gets no switch. The first choice goes with
        // the off picture and the second with the on picture. The index still counts definitions,
        // not switches, so a skipped one leaves a gap.
        if (definition.choices.size() == 2)
            addSwitch(Group::choiceSwitch, i, definition.paramID, definition.name,
                      definition.choices[0], definition.choices[1], definition.description,
                      offImage, onImage);
    }
}

void TessalyoxbloomAudioProcessorEditor::addSwitch(
    Group group, int index, const juce::String& paramID, const juce::String& name,
    const juce::String& offText, const juce::String& onText, const juce::String& description,
    const juce::Image& offImage, const juce::Image& onImage)
{
    auto& tree = audioProcessor.getValueTreeState();
    auto toggle = std::make_unique<tessaly_gui::ImageButton>(offImage, onImage, offText, onText);

    Control control{ group, index, paramID };
    // Without the parameter the switch is shown but not attached, and gets no state texts.
    // getText() takes normalised values, so 0 and 1 are the two ends of the range, which for a
    // two-state parameter are its two states.
    if (auto* parameter = tree.getParameter(paramID))
    {
        control.buttonAttachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
                tree, paramID, toggle->getButton());
        // The parameter's own text of each state ("Off", "On"; "Standard", "High").
        toggle->setStateTexts(parameter->getText(0.0f, 0), parameter->getText(1.0f, 0));
    }
    // The description goes on the inner button, not on the switch around it, because the button is
    // what takes focus and the pointer.
    describe(toggle->getButton(), name, description);

    // The inner button with its children, caption included.
    toggle->getButton().addMouseListener(this, true);
    addAndMakeVisible(*toggle);

    // For a switch the two differ: resized() sets the bounds of the whole widget, while hovering,
    // focus and help go to the button inside. For a fader both are the same component.
    control.pointerTarget = &toggle->getButton();
    control.widget = std::move(toggle);
    controls.push_back(std::move(control));
}

juce::Component* TessalyoxbloomAudioProcessorEditor::targetOf(const juce::String& paramID) const
{
    for (const auto& control : controls)
        if (control.paramID == paramID)
            return control.pointerTarget;
    // Null tells layoutOrder() that this parameter has no control, which is the case for a choice
    // parameter without exactly two choices.
    return nullptr;
}

// The focus order: the controls as the window shows them, left to right and top to bottom.
// The Input fader on the left; then the middle from the top: the meter and Mix beside it, the
// Quality switch under the meter, the four dials, the three switches; then the Output fader on
// the right. A control added to the window joins focus and screen readers with a line here.
std::vector<juce::Component*> TessalyoxbloomAudioProcessorEditor::layoutOrder()
{
    std::vector<juce::Component*> order;
    // The preset bar's parts come before the controls, in the order getParts() gave them.
    for (const auto& part : presetBarParts)
        order.push_back(part.component);
    order.insert(order.end(), {
                                  targetOf(ids::input),
                                  &vuMeter,
                                  targetOf(ids::mix),
                                  targetOf(ids::quality),
                                  targetOf(ids::age),
                                  targetOf(ids::hissVolume),
                                  targetOf(ids::dustVolume),
                                  targetOf(ids::movement),
                                  targetOf(ids::track),
                                  targetOf(ids::mono),
                                  targetOf(ids::clip),
                                  targetOf(ids::output),
                              });
    // IDs without a control came back as null. They are dropped here, since the constructor
    // dereferences each entry of the result.
    std::vector<juce::Component*> present;
    std::copy_if(order.begin(), order.end(), std::back_inserter(present),
                 [](const juce::Component* control) { return control != nullptr; });
    return present;
}

template <typename Widget>
juce::Array<Widget*> TessalyoxbloomAudioProcessorEditor::widgetsOf(Group group) const
{
    juce::Array<Widget*> widgets;
    // The cast is unchecked, so Widget must fit the group: ImageFader for the gain, effect and mix
    // groups, ImageButton for toggles and choice switches. The editor keeps ownership of the
    // widgets, and the pointers come in the order the controls were added.
    for (const auto& control : controls)
        if (control.group == group)
            widgets.add(static_cast<Widget*>(control.widget.get()));
    return widgets;
}

juce::Array<tessaly_gui::ImageFader*> TessalyoxbloomAudioProcessorEditor::getGainFaders() const
{
    return widgetsOf<tessaly_gui::ImageFader>(Group::gainFader);
}

juce::Array<tessaly_gui::ImageFader*> TessalyoxbloomAudioProcessorEditor::getEffectDials() const
{
    return widgetsOf<tessaly_gui::ImageFader>(Group::effectDial);
}

juce::Array<tessaly_gui::ImageFader*> TessalyoxbloomAudioProcessorEditor::getMixDials() const
{
    return widgetsOf<tessaly_gui::ImageFader>(Group::mixDial);
}

juce::Array<tessaly_gui::ImageButton*> TessalyoxbloomAudioProcessorEditor::getToggleButtons() const
{
    return widgetsOf<tessaly_gui::ImageButton>(Group::toggle);
}

juce::Array<tessaly_gui::ImageButton*> TessalyoxbloomAudioProcessorEditor::getChoiceSwitches() const
{
    return widgetsOf<tessaly_gui::ImageButton>(Group::choiceSwitch);
}

void TessalyoxbloomAudioProcessorEditor::mouseEnter(const juce::MouseEvent& event)
{
    // The help text comes from the component itself, where describe() stored it; for the bar's
    // parts below it comes from the part.
    for (const auto& control : controls)
        if (event.eventComponent == control.pointerTarget)
            descriptionLabel.setText(control.pointerTarget->getHelpText(),
                                     juce::dontSendNotification);
    // A bar part with its children: the menu's name is a label inside it.
    for (const auto& part : presetBarParts)
        if (event.eventComponent == part.component
            || part.component->isParentOf(event.eventComponent))
            descriptionLabel.setText(part.description, juce::dontSendNotification);
}

void TessalyoxbloomAudioProcessorEditor::mouseExit(const juce::MouseEvent& event)
{
    // JUCE reports leaving the old component before entering the new one. Crossing from a bar part
    // to a label inside it therefore clears the line and mouseEnter() fills it again at once.
    for (const auto& control : controls)
        if (event.eventComponent == control.pointerTarget)
            descriptionLabel.setText({}, juce::dontSendNotification);
    for (const auto& part : presetBarParts)
        if (event.eventComponent == part.component
            || part.component->isParentOf(event.eventComponent))
            descriptionLabel.setText({}, juce::dontSendNotification);
}

void TessalyoxbloomAudioProcessorEditor::resized()
{
    const auto layout = computeEditorLayout(getWidth(), getHeight());

    backdrop.setBounds(getLocalBounds());
    descriptionLabel.setBounds(layout.descriptionLabel);
    descriptionLabel.setFont(
        juce::Font("Helvetica", layout.descriptionFontHeight, juce::Font::bold));

    for (auto& control : controls)
    {
        // The group picks the set of slots and the index the slot within it. An index without a
        // slot is passed over in each case below.
        const auto index = static_cast<size_t>(control.indexInGroup);
        switch (control.group)
        {
        case Group::gainFader:
            placeSlider(*control.widget, layout.gainFaders, index, layout.gainTextBoxWidth);
            break;
        case Group::effectDial:
            placeSlider(*control.widget, layout.effectDials, index, layout.effectTextBoxWidth);
            break;
        case Group::mixDial:
            // The layout has a single place for a mix dial, so only the first one is positioned.
            if (index == 0)
                placeSlider(*control.widget, layout.mixDial, layout.mixTextBoxWidth);
            break;
        case Group::toggle:
            if (index < layout.toggleButtons.size())
                control.widget->setBounds(layout.toggleButtons[index]);
            break;
        case Group::choiceSwitch:
            // Likewise one place for a choice switch, taken by the first choice definition if it
            // has two choices.
            if (index == 0)
                control.widget->setBounds(layout.qualitySwitch);
            break;
        }
    }

    vuMeter.setBounds(layout.vuMeter);
    presetBar.setBounds(layout.presetBar);
    // Comes after the placing above, so that the mark is updated when the controls already have
    // their new bounds.
    focusMark.update();

    // Stored at every change of size; the constructor of the next editor reads it back through
    // getStoredEditorSize().
    audioProcessor.storeEditorSize(getWidth(), getHeight());
}

bool TessalyoxbloomAudioProcessorEditor::keyPressed(const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    // Only Tab and Shift+Tab are handled. Returning false leaves other keys, and Tab with Ctrl,
    // Alt or Command, to whatever comes next in line, such as the host.
    if (key.getKeyCode() != juce::KeyPress::tabKey || modifiers.isCtrlDown()
        || modifiers.isAltDown() || modifiers.isCommandDown())
        return false;

    FocusOrder order(focusOrder);
    // This can be null, or a component outside the list, such as the editor itself after a click
    // on the background.
    auto* current = getCurrentlyFocusedComponent();
    auto* next = modifiers.isShiftDown() ? order.getPreviousComponent(current)
                                         : order.getNextComponent(current);
    if (next == nullptr)
        return false;

    // Focus moves first, so the new control already has it when the mark is asked to show.
    next->grabKeyboardFocus();
    focusMark.showFromKeyboard();
    return true;
}

std::unique_ptr<juce::ComponentTraverser>
TessalyoxbloomAudioProcessorEditor::createKeyboardFocusTraverser()
{
    // Built from the same list as keyPressed() uses, so JUCE's own focus moves follow the same
    // order as Tab does there. The caller owns the traverser.
    return std::make_unique<FocusOrder>(focusOrder);
}

std::unique_ptr<juce::ComponentTraverser> TessalyoxbloomAudioProcessorEditor::createFocusTraverser()
{
    // JUCE asks for this one for accessibility, so screen readers step through the same order as
    // the keyboard.
    return std::make_unique<FocusOrder>(focusOrder);
}

void TessalyoxbloomAudioProcessorEditor::timerCallback()
{
    // Asynchronous notification lets the slider's listeners run later from the message loop, not
    // inside this callback.
    vuMeter.getMeterSlider().setValue(audioProcessor.getOutputLevelDecibels(),
                                      juce::sendNotificationAsync);

    // The bar follows the presets ten times a second: a moved control marks the name changed.
    if (++ticksSinceBarRefresh >= barRefreshTicks)
    {
        // Four ticks only move the meter and the fifth lands here: 5 times 20 ms makes 100 ms
        // between refreshes.
        ticksSinceBarRefresh = 0;
        presetBar.refresh();
    }
}
} // namespace oxbloom
