// The plug-in window: nine film-strip controls generated from the processor's parameter lists,
// a one-line description of the control under the pointer, and a VU meter of the output.
#pragma once

#include "editor/Header.h"
#include "processor/ParameterDefinitions.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <tessaly_gui/tessaly_gui.h>

class TessalyoxbloomAudioProcessor;

class TessalyoxbloomAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit TessalyoxbloomAudioProcessorEditor(TessalyoxbloomAudioProcessor& owner);
    ~TessalyoxbloomAudioProcessorEditor() override;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Feeds the published output level to the meter, 50 times a second.
    void timerCallback() override;

    // Read access for tests and tools.
    const juce::OwnedArray<tessaly_gui::ImageFader>& getGainFaders() const { return gainFaders; }
    const juce::OwnedArray<tessaly_gui::ImageFader>& getEffectDials() const { return effectDials; }
    const juce::OwnedArray<tessaly_gui::ImageButton>& getToggleButtons() const
    {
        return toggleButtons;
    }
    tessaly_gui::VUMeter& getVUMeter() { return vuMeter; }
    const juce::Label& getDescriptionLabel() const { return descriptionLabel; }

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    void createSliderGroup(const juce::Array<FloatParameterDefinition>& definitions,
                           const juce::Image& filmStrip, juce::Slider::SliderStyle style,
                           juce::OwnedArray<tessaly_gui::ImageFader>& controls,
                           juce::OwnedArray<SliderAttachment>& attachments);
    void createToggleGroup();
    void showDescriptionFor(const juce::Component* component, bool entering);

    TessalyoxbloomAudioProcessor& audioProcessor;
    Header header;

    juce::OwnedArray<tessaly_gui::ImageFader> gainFaders;
    juce::OwnedArray<SliderAttachment> gainAttachments;
    juce::StringArray gainDescriptions;

    juce::OwnedArray<tessaly_gui::ImageFader> effectDials;
    juce::OwnedArray<SliderAttachment> effectAttachments;
    juce::StringArray effectDescriptions;

    juce::OwnedArray<tessaly_gui::ImageButton> toggleButtons;
    juce::OwnedArray<ButtonAttachment> buttonAttachments;
    juce::StringArray buttonDescriptions;

    tessaly_gui::VUMeter vuMeter;
    juce::Label descriptionLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TessalyoxbloomAudioProcessorEditor)
};
