// Building the plug-in window: its controls and their pictures, the description line and the
// VU meter, laid out for the window's size.
#include "editor/PluginEditor.h"

#include "editor/EditorLayout.h"
#include "editor/EditorSize.h"
#include "editor/pictures/PictureCache.h"
#include "processor/PluginProcessor.h"

#include <BinaryData.h>

namespace oxbloom
{
namespace
{
constexpr int meterRefreshMilliseconds = 20;
constexpr double aspectRatio = 1.5;
constexpr double sizeFactor = 0.75;
constexpr int textBoxHeight = 16;

// A fader or dial in its slot, with its value box below it.
void placeSlider(juce::Component& widget, juce::Rectangle<int> slot, int textBoxWidth)
{
    auto& slider = static_cast<juce::Slider&>(widget);
    slider.setBounds(slot);
    slider.setTextBoxStyle(juce::Slider::TextBoxBelow, false, textBoxWidth, textBoxHeight);
}

template <size_t numSlots>
void placeSlider(juce::Component& widget, const std::array<juce::Rectangle<int>, numSlots>& slots,
                 size_t index, int textBoxWidth)
{
    if (index < numSlots)
        placeSlider(widget, slots[index], textBoxWidth);
}
} // namespace

TessalyoxbloomAudioProcessorEditor::TessalyoxbloomAudioProcessorEditor(
    TessalyoxbloomAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner)
    , audioProcessor(owner)
{
    addAndMakeVisible(backdrop);

    const auto& definitions = audioProcessor.getParameterDefinitions();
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
    addAndMakeVisible(vuMeter);

    startTimer(meterRefreshMilliseconds);

    addAndMakeVisible(descriptionLabel);
    descriptionLabel.setJustificationType(juce::Justification::centred);
    descriptionLabel.setColour(juce::Label::textColourId, juce::Colour(0x80f5f5f5));

    const auto storedSize = audioProcessor.getStoredEditorSize();
    setEditorSize(storedSize.x, storedSize.y, *this, aspectRatio, sizeFactor);
}

TessalyoxbloomAudioProcessorEditor::~TessalyoxbloomAudioProcessorEditor()
{
    stopTimer();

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

        Control control{ group, i };
        if (tree.getParameter(definition.paramID) != nullptr)
            control.sliderAttachment =
                std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
                    tree, definition.paramID, *fader);

        fader->setImage(filmStrip);
        fader->setName(definition.name);
        fader->setSliderStyle(group == Group::gainFader ? juce::Slider::LinearVertical
                                                        : juce::Slider::RotaryVerticalDrag);
        // The fader itself, not its text box: moving onto the text box counts as leaving.
        fader->addMouseListener(this, false);
        addAndMakeVisible(*fader);

        control.pointerTarget = fader.get();
        control.widget = std::move(fader);
        control.description = definition.description;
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
        addSwitch(Group::toggle, i, definition.paramID, definition.name, definition.name,
                  definition.description, offImage, onImage);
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
        if (definition.choices.size() == 2)
            addSwitch(Group::choiceSwitch, i, definition.paramID, definition.choices[0],
                      definition.choices[1], definition.description, offImage, onImage);
    }
}

void TessalyoxbloomAudioProcessorEditor::addSwitch(
    Group group, int index, const juce::String& paramID, const juce::String& offText,
    const juce::String& onText, const juce::String& description, const juce::Image& offImage,
    const juce::Image& onImage)
{
    auto& tree = audioProcessor.getValueTreeState();
    auto toggle = std::make_unique<tessaly_gui::ImageButton>(offImage, onImage, offText, onText);

    Control control{ group, index };
    if (tree.getParameter(paramID) != nullptr)
        control.buttonAttachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
                tree, paramID, toggle->getButton());

    // The inner button with its children, caption included.
    toggle->getButton().addMouseListener(this, true);
    addAndMakeVisible(*toggle);

    control.pointerTarget = &toggle->getButton();
    control.widget = std::move(toggle);
    control.description = description;
    controls.push_back(std::move(control));
}

template <typename Widget>
juce::Array<Widget*> TessalyoxbloomAudioProcessorEditor::widgetsOf(Group group) const
{
    juce::Array<Widget*> widgets;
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
    for (const auto& control : controls)
        if (event.eventComponent == control.pointerTarget)
            descriptionLabel.setText(control.description, juce::dontSendNotification);
}

void TessalyoxbloomAudioProcessorEditor::mouseExit(const juce::MouseEvent& event)
{
    for (const auto& control : controls)
        if (event.eventComponent == control.pointerTarget)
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
            if (index == 0)
                placeSlider(*control.widget, layout.mixDial, layout.mixTextBoxWidth);
            break;
        case Group::toggle:
            if (index < layout.toggleButtons.size())
                control.widget->setBounds(layout.toggleButtons[index]);
            break;
        case Group::choiceSwitch:
            if (index == 0)
                control.widget->setBounds(layout.qualitySwitch);
            break;
        }
    }

    vuMeter.setBounds(layout.vuMeter);

    audioProcessor.storeEditorSize(getWidth(), getHeight());
}

void TessalyoxbloomAudioProcessorEditor::timerCallback()
{
    vuMeter.getMeterSlider().setValue(audioProcessor.getOutputLevelDecibels(),
                                      juce::sendNotificationAsync);
}
} // namespace oxbloom
