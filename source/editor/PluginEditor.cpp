#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

TessalyoxbloomAudioProcessorEditor::TessalyoxbloomAudioProcessorEditor(
    TessalyoxbloomAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner)
{
    setSize(600, 400);
}

void TessalyoxbloomAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff2b1d16));
    g.setColour(juce::Colour(0xfff5f5f5));
    g.setFont(24.0f);
    g.drawFittedText("Oxbloom", getLocalBounds(), juce::Justification::centred, 1);
}
