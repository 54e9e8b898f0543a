// The offline render: a signal (an audio file or the built-in demo) through the plug-in binary,
// hosted exactly as a DAW hosts its VST3, into an audio file.
#pragma once

#include "PluginState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace oxbloom
{
struct FactoryPreset;
namespace host
{
class Host;
}
} // namespace oxbloom

namespace oxbloom::render
{
// Settings, states and presets go through the code the host tool shares.
using host::loadState;
using host::ParameterSetting;
using host::ParameterTable;
using host::parseSetting;
using host::presetOf;

constexpr int defaultBlockSize = 512;
constexpr int largestBlockSize = 65536;

struct RenderJob
{
    juce::File plugin;
    juce::File input; // none: the built-in demo
    juce::File output;
    const FactoryPreset* preset = nullptr; // a starting point, applied before the settings
    juce::File userPreset;                 // or a user preset's file, loaded as a VST3 preset
    std::vector<ParameterSetting> settings;
    int blockSize = defaultBlockSize;
    juce::File stateToLoad;
    juce::File stateToSave;
    bool dry = false; // write the signal as it is, without the plug-in
    bool showProgress = true;
    const std::atomic<bool>* stopRequested = nullptr;
};

struct RenderResult
{
    juce::String source;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 numSamples = 0;
};

// Checks everything (input, output name, plug-in, layout, settings, state) before it writes a
// byte, then renders; throws RenderError with a one-line message on any failure.
RenderResult render(const RenderJob& job);

// The plug-in's name and its parameters with ranges and defaults.
juce::String listParameters(const juce::File& plugin);

// Loads the VST3 in the bundle, inactive, with `numChannels` in and out; throws RenderError when
// the bundle is missing or the plug-in refuses that layout. The host must outlive the instance.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin(host::Host& host, const juce::File& plugin,
                                                      double sampleRate, int blockSize,
                                                      int numChannels);

} // namespace oxbloom::render
