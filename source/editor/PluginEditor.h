// The plug-in window. For now a plain panel that names the plug-in; the film-strip editor replaces it.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TessalyoxbloomAudioProcessor;

class TessalyoxbloomAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit TessalyoxbloomAudioProcessorEditor(TessalyoxbloomAudioProcessor& owner);

    void paint(juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TessalyoxbloomAudioProcessorEditor)
};
