// The plug-in window: one control per parameter, built from the parameter definitions, a
// one-line description of the control under the pointer, and a VU meter of the output. Every
// control has a title and help for screen readers, and Tab visits them in one listed order.
#pragma once

#include "editor/Backdrop.h"
#include "editor/FocusMark.h"
#include "editor/PresetBar.h"
#include "editor/ProcessorPresets.h"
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

    // Tab and Shift-Tab move focus through the focus order, wrapping round, and mark it.
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;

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
    PresetBar& getPresetBar() { return presetBar; }

    // What takes keyboard focus, in the order Tab visits it; and the ring around it.
    const std::vector<juce::Component*>& getFocusOrder() const { return focusOrder; }
    const FocusMark& getFocusMark() const { return focusMark; }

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
    // has no such parameter), and its target: what takes the pointer and keyboard focus, and
    // holds the title and help (the text shown while the pointer is over it). The attachment
    // is declared after the widget, so it goes first.
    struct Control
    {
        Group group;
        int indexInGroup = 0;
        juce::String paramID;
        std::unique_ptr<juce::Component> widget;
        juce::Component* pointerTarget = nullptr;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachment;
    };

    void addSliders(Group group, const juce::Array<FloatParameterDefinition>& definitions,
                    const juce::Image& filmStrip);
    void addToggles(const juce::Array<BoolParameterDefinition>& definitions,
                    const juce::Image& offImage, const juce::Image& onImage);
    void addChoiceSwitches(const juce::Array<ChoiceParameterDefinition>& definitions,
                           const juce::Image& offImage, const juce::Image& onImage);
    void addSwitch(Group group, int index, const juce::String& paramID, const juce::String& name,
                   const juce::String& offText, const juce::String& onText,
                   const juce::String& description, const juce::Image& offImage,
                   const juce::Image& onImage);

    template <typename Widget>
    juce::Array<Widget*> widgetsOf(Group group) const;

    juce::Component* targetOf(const juce::String& paramID) const;
    std::vector<juce::Component*> layoutOrder();

    TessalyoxbloomAudioProcessor& audioProcessor;
    Backdrop backdrop;
    ProcessorPresets presets;
    PresetBar presetBar;
    std::vector<PresetBar::Part> presetBarParts;
    int ticksSinceBarRefresh = 0;
    std::vector<Control> controls; // faders, effect dials, Mix, toggles, choices: their z-order
    tessaly_gui::VUMeter vuMeter;
    juce::Label descriptionLabel;
    std::vector<juce::Component*> focusOrder;
    FocusMark focusMark{ *this, focusOrder };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TessalyoxbloomAudioProcessorEditor)
};
} // namespace oxbloom
