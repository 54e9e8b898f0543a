// One complete setting of the plug-in: every parameter's plain value (switches 1 or 0, Quality
// its choice index), in host order. What a preset holds, and what an A/B slot keeps.
#pragma once

#include "processor/FactoryPresets.h"
#include "processor/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace oxbloom
{
struct PresetSettings
{
    std::array<float, ids::all.size()> values{};

    bool operator==(const PresetSettings& other) const { return values == other.values; }
    bool operator!=(const PresetSettings& other) const { return !(*this == other); }
};

// The parameters as they are now (each an atomic read, so from any thread).
PresetSettings readSettings(juce::AudioProcessorValueTreeState& parameters);

// Each of the parameters the settings change is told to the host as one gesture: begin, the
// value, end. The others are left alone. Message thread only.
void applySettings(juce::AudioProcessorValueTreeState& parameters, const PresetSettings& settings);

// Every parameter at its default: the settings of a new instance.
PresetSettings defaultSettings();

// A factory preset as its file loads: its nine values, Mix and Quality at their defaults.
PresetSettings settingsOf(const FactoryPreset& preset);

// The position of a parameter ID in the settings, or -1.
int indexOfParameter(const juce::String& id);
} // namespace oxbloom
