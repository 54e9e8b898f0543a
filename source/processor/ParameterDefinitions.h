// The parameters as data: IDs, display names, ranges, defaults and the editor's description of
// each. The host parameters, the listener registrations and the editor's controls are all
// generated from these records.
#pragma once

#include "processor/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace oxbloom
{
// A continuous parameter: a linear range on a 0.01 grid, shown to hosts with two decimals and no
// unit. The unit is the editor's: screen readers read the value with it.
struct FloatParameterDefinition
{
    juce::String paramID;
    juce::String name;
    float min = 0.0f;
    float max = 1.0f;
    float defaultValue = 0.0f;
    juce::String description; // shown while the pointer is over the control
    juce::String unit;        // empty for a plain number
};

// An on/off switch.
struct BoolParameterDefinition
{
    juce::String paramID;
    juce::String name;
    bool defaultValue = false;
    juce::String description;
};

// One of a few named settings, chosen once for a project rather than automated. Parameters of
// this kind came after the first nine (version hint 2): a saved state without one means its
// default, so states that earlier versions saved, and read, stay as they were.
struct ChoiceParameterDefinition
{
    juce::String paramID;
    juce::String name;
    juce::StringArray choices;
    int defaultIndex = 0;
    juce::String description;
};

class ParameterDefinitions
{
public:
    ParameterDefinitions();

    // The full set, in host order: the first six continuous parameters, the switches, then those
    // added after the nine (version hint 2, absent from earlier states): Mix, then Quality.
    juce::Array<FloatParameterDefinition> floatParameters;
    juce::Array<BoolParameterDefinition> boolParameters;
    juce::Array<FloatParameterDefinition> laterFloatParameters;
    juce::Array<ChoiceParameterDefinition> choiceParameters;

    // Every ID, in host order.
    juce::StringArray allIDs() const;

    // The editor's groups: the two gain faders, the four effect dials, and the Mix dial.
    juce::Array<FloatParameterDefinition> gainParameters;
    juce::Array<FloatParameterDefinition> effectParameters;
    juce::Array<FloatParameterDefinition> mixParameters;
};

// The version hint of the first nine parameters, and of those added in 1.5.0.
constexpr int firstParametersVersionHint = 1;
constexpr int laterParametersVersionHint = 2;

// The Quality parameter's choices, as indices.
enum class Quality
{
    standard = 0,
    high = 1
};

// The host parameters, in host order, built from the definitions.
juce::AudioProcessorValueTreeState::ParameterLayout
createParameterLayout(const ParameterDefinitions& definitions);
} // namespace oxbloom
