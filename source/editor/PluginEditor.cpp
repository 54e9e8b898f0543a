#include "editor/PluginEditor.h"

#include "editor/EditorLayout.h"
#include "editor/EditorSize.h"
#include "editor/PictureCache.h"
#include "processor/PluginProcessor.h"

#include <BinaryData.h>

namespace
{
constexpr int meterRefreshMilliseconds = 20;
constexpr double aspectRatio = 1.5;
constexpr double sizeFactor = 0.75;
constexpr int textBoxHeight = 16;

} // namespace

TessalyoxbloomAudioProcessorEditor::TessalyoxbloomAudioProcessorEditor(
    TessalyoxbloomAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner)
    , audioProcessor(owner)
{
    gainDescriptions.addArray({
        "Controls the gain of the signal coming into the plugin. Positive values will increase "
        "distortion if the Track button is on.",
        "Controls the volume of the signal coming out of the plugin (master volume).",
    });
    effectDescriptions.addArray({
        "Constrains the frequency response while distorting the mid range to model vintage audio "
        "recordings.",
        "Controls the volume of synthesized noise modeling the hiss of tape and vintage audio "
        "equiptment.",
        "Controls the volume of synthesized crackle to model vinyl dust and dirty potentiometers.",
        "Contols the frequency of an LFO modulating the amplitued of the hiss.",
    });
    buttonDescriptions.addArray({
        "Toggles the input from the DAW track on and off. Off means you only hear the hiss and "
        "dust. Some DAWs require audio for this to run, though. Try kick-starting with an audio "
        "clip if it doesn't work.",
        "Sums the signal to mono in case you REALLY want that old-school recording vibe.",
        "Limits the output volume of the plugin with a hard clipper so that nothing blows up.",
    });

    addAndMakeVisible(header);

    // The three film strips, the background and the logo are most of a first open's time;
    // decode them side by side.
    preloadPictures({ { BinaryData::Ver_slider_png, BinaryData::Ver_slider_pngSize },
                      { BinaryData::vu_meter_png, BinaryData::vu_meter_pngSize },
                      { BinaryData::Knob_mid_png, BinaryData::Knob_mid_pngSize },
                      { BinaryData::back_a_png, BinaryData::back_a_pngSize },
                      { BinaryData::logo_png, BinaryData::logo_pngSize } });

    const auto& definitions = audioProcessor.parameterDefinitions;
    createSliderGroup(definitions.gainParameters,
                      cachedPicture({ BinaryData::Ver_slider_png, BinaryData::Ver_slider_pngSize }),
                      juce::Slider::LinearVertical, gainFaders, gainAttachments);
    createSliderGroup(definitions.effectParameters,
                      cachedPicture({ BinaryData::Knob_mid_png, BinaryData::Knob_mid_pngSize }),
                      juce::Slider::RotaryVerticalDrag, effectDials, effectAttachments);
    createToggleGroup();

    vuMeter.setImages(
        cachedPicture({ BinaryData::vu_meter_png, BinaryData::vu_meter_pngSize }),
        cachedPicture({ BinaryData::scale_vumeter_png, BinaryData::scale_vumeter_pngSize }),
        cachedPicture({ BinaryData::VU_meter_back_png, BinaryData::VU_meter_back_pngSize }));
    addAndMakeVisible(vuMeter);

    startTimer(meterRefreshMilliseconds);

    addAndMakeVisible(descriptionLabel);
    descriptionLabel.setJustificationType(juce::Justification::centred);
    descriptionLabel.setColour(juce::Label::textColourId, juce::Colour(0x80f5f5f5));

    setEditorSize(audioProcessor.windowWidth, audioProcessor.windowHeight, *this, aspectRatio,
                  sizeFactor);
}

TessalyoxbloomAudioProcessorEditor::~TessalyoxbloomAudioProcessorEditor()
{
    stopTimer();

    for (auto* dial : effectDials)
        dial->removeMouseListener(this);
    for (auto* fader : gainFaders)
        fader->removeMouseListener(this);
    for (auto* button : toggleButtons)
        button->getButton().removeMouseListener(this);

    // Attachments go before the controls they bind.
    buttonAttachments.clear();
    effectAttachments.clear();
    gainAttachments.clear();
}

void TessalyoxbloomAudioProcessorEditor::createSliderGroup(
    const juce::Array<FloatParameterDefinition>& definitions, const juce::Image& filmStrip,
    juce::Slider::SliderStyle style, juce::OwnedArray<tessaly_gui::ImageFader>& controls,
    juce::OwnedArray<SliderAttachment>& attachments)
{
    for (const auto& definition : definitions)
    {
        auto* fader = controls.add(std::make_unique<tessaly_gui::ImageFader>());
        attachments.add(audioProcessor.treeState.getParameter(definition.paramID) != nullptr
                            ? std::make_unique<SliderAttachment>(audioProcessor.treeState,
                                                                 definition.paramID, *fader)
                            : nullptr);
        fader->setImage(filmStrip);
        fader->setName(definition.name);
        fader->setSliderStyle(style);
        fader->addMouseListener(this, false);
        addAndMakeVisible(fader);
    }
}

void TessalyoxbloomAudioProcessorEditor::createToggleGroup()
{
    const auto offImage = cachedPicture({ BinaryData::pad_off_png, BinaryData::pad_off_pngSize });
    const auto onImage = cachedPicture({ BinaryData::pad_on_png, BinaryData::pad_on_pngSize });

    for (const auto& definition : audioProcessor.parameterDefinitions.boolParameters)
    {
        auto* toggle = toggleButtons.add(std::make_unique<tessaly_gui::ImageButton>(
            offImage, onImage, definition.name, definition.name));
        buttonAttachments.add(audioProcessor.treeState.getParameter(definition.paramID) != nullptr
                                  ? std::make_unique<ButtonAttachment>(audioProcessor.treeState,
                                                                       definition.paramID,
                                                                       toggle->getButton())
                                  : nullptr);
        toggle->getButton().addMouseListener(this, true);
        addAndMakeVisible(toggle);
    }
}

void TessalyoxbloomAudioProcessorEditor::mouseEnter(const juce::MouseEvent& event)
{
    showDescriptionFor(event.eventComponent, true);
}

void TessalyoxbloomAudioProcessorEditor::mouseExit(const juce::MouseEvent& event)
{
    showDescriptionFor(event.eventComponent, false);
}

// The editor listens to the dials and faders themselves (not their text boxes) and to each
// toggle's inner button with its children.
void TessalyoxbloomAudioProcessorEditor::showDescriptionFor(const juce::Component* component,
                                                            bool entering)
{
    const auto show = [&](const juce::String& text)
    { descriptionLabel.setText(entering ? text : juce::String(), juce::dontSendNotification); };

    for (int i = 0; i < effectDials.size(); ++i)
        if (component == effectDials[i])
            show(effectDescriptions[i]);
    for (int i = 0; i < gainFaders.size(); ++i)
        if (component == gainFaders[i])
            show(gainDescriptions[i]);
    for (int i = 0; i < toggleButtons.size(); ++i)
        if (component == &toggleButtons[i]->getButton())
            show(buttonDescriptions[i]);
}

void TessalyoxbloomAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
    const auto background = cachedPicture({ BinaryData::back_a_png, BinaryData::back_a_pngSize });
    g.drawImage(background, computeEditorLayout(getWidth(), getHeight()).background,
                juce::RectanglePlacement::stretchToFit);
}

void TessalyoxbloomAudioProcessorEditor::resized()
{
    const auto layout = computeEditorLayout(getWidth(), getHeight());

    header.setBounds(layout.header);
    descriptionLabel.setBounds(layout.descriptionLabel);
    descriptionLabel.setFont(
        juce::Font("Helvetica", layout.descriptionFontHeight, juce::Font::bold));

    for (int i = 0; i < gainFaders.size() && i < static_cast<int>(layout.gainFaders.size()); ++i)
    {
        gainFaders[i]->setBounds(layout.gainFaders[static_cast<size_t>(i)]);
        gainFaders[i]->setTextBoxStyle(juce::Slider::TextBoxBelow, false, layout.gainTextBoxWidth,
                                       textBoxHeight);
    }
    for (int i = 0; i < effectDials.size() && i < static_cast<int>(layout.effectDials.size()); ++i)
    {
        effectDials[i]->setBounds(layout.effectDials[static_cast<size_t>(i)]);
        effectDials[i]->setTextBoxStyle(juce::Slider::TextBoxBelow, false,
                                        layout.effectTextBoxWidth, textBoxHeight);
    }
    for (int i = 0; i < toggleButtons.size() && i < static_cast<int>(layout.toggleButtons.size());
         ++i)
        toggleButtons[i]->setBounds(layout.toggleButtons[static_cast<size_t>(i)]);

    vuMeter.setBounds(layout.vuMeter);

    storeEditorSize(audioProcessor, *this);
}

void TessalyoxbloomAudioProcessorEditor::timerCallback()
{
    vuMeter.getMeterSlider().setValue(audioProcessor.getOutputLevelDecibels(),
                                      juce::sendNotificationAsync);
}
