// The plug-in window: one control per parameter, built from the parameter definitions, a
// one-line description of the control under the pointer, and a VU meter of the output.
#pragma once

#include "editor/Backdrop.h"
#include "processor/ParameterDefinitions.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <tessaly_gui/tessaly_gui.h>

namespace oxbloom
{
class TessalyoxbloomAudioProcessor;

class TessalyoxbloomAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit TessalyoxbloomAudioProcessorEditor(TessalyoxbloomAudioProcessor& owner);
    ~TessalyoxbloomAudioProcessorEditor() override;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void resized() override;

    // Feeds the published output level to the meter, 50 times a second.
    void timerCallback() override;

    // The controls by group, in the order of the parameter definitions; for tests and tools.
    juce::Array<tessaly_gui::ImageFader*> getGainFaders() const;
    juce::Array<tessaly_gui::ImageFader*> getEffectDials() const;
    juce::Array<tessaly_gui::ImageFader*> getMixDials() const; // Mix
    juce::Array<tessaly_gui::ImageButton*> getToggleButtons() const;
    juce::Array<tessaly_gui::ImageButton*> getChoiceSwitches() const; // Quality
    tessaly_gui::VUMeter& getVUMeter() { return vuMeter; }
    const juce::Label& getDescriptionLabel() const { return descriptionLabel; }

private:
    enum class Group
    {
        gainFader,
        effectDial,
        mixDial,
        toggle,
        choiceSwitch
    };

    // One parameter's control: its widget, the attachment that binds it (empty when the tree
    // has no such parameter), and the text shown while the pointer is over its target. The
    // attachment is declared after the widget, so it goes first.
    struct Control
    {
        Group group;
        int indexInGroup = 0;
        std::unique_ptr<juce::Component> widget;
        juce::Component* pointerTarget = nullptr;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachment;
        juce::String description;
    };

    void addSliders(Group group, const juce::Array<FloatParameterDefinition>& definitions,
                    const juce::Image& filmStrip);
    void addToggles(const juce::Array<BoolParameterDefinition>& definitions,
                    const juce::Image& offImage, const juce::Image& onImage);
    void addChoiceSwitches(const juce::Array<ChoiceParameterDefinition>& definitions,
                           const juce::Image& offImage, const juce::Image& onImage);
    void addSwitch(Group group, int index, const juce::String& paramID, const juce::String& offText,
                   const juce::String& onText, const juce::String& description,
                   const juce::Image& offImage, const juce::Image& onImage);

    template <typename Widget>
    juce::Array<Widget*> widgetsOf(Group group) const;

    TessalyoxbloomAudioProcessor& audioProcessor;
    Backdrop backdrop;
    std::vector<Control> controls; // faders, effect dials, Mix, toggles, choices: their z-order
    tessaly_gui::VUMeter vuMeter;
    juce::Label descriptionLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TessalyoxbloomAudioProcessorEditor)
};
} // namespace oxbloom
