// The factory presets as the renderer offers them: found by name, listed, applied to the hosted
// plug-in, written as VST3 preset files, and rendered for the presets picture.
#pragma once

#include "processor/FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace oxbloom::host
{
class Host;
}

namespace oxbloom::render
{
// The factory preset with this name, in any letter case, or nullptr.
const FactoryPreset* findFactoryPreset(const juce::String& name);

// The names, for messages: "Mix Bus Warmth, Hiss Bed, ...".
juce::String factoryPresetNames();

// One preset's settings in words: "Input 0 dB, Output +1 dB, Age 5, ...".
juce::String describeSettings(const FactoryPreset& preset);

// Every factory preset's name, description and settings, as --list-presets prints them.
juce::String describeFactoryPresets();

// Sets every parameter of the hosted plug-in to the preset's value.
void applyPreset(juce::AudioPluginInstance& instance, const FactoryPreset& preset);

// Writes every factory preset, as the plug-in saves it through its VST3 interface, into
// FOLDER/NAME.vstpreset; the folder is created if needed. Throws RenderError on failure.
void exportFactoryPresets(const juce::File& plugin, const juce::File& folder);

// The signal through the plug-in at the preset's settings, in blocks of `blockSize`.
juce::AudioBuffer<float> renderThroughPreset(host::Host& host, const juce::File& plugin,
                                             const FactoryPreset& preset,
                                             const juce::AudioBuffer<float>& input,
                                             double sampleRate, int blockSize);
} // namespace oxbloom::render
