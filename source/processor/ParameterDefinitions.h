// The nine parameters as data: IDs, display names, ranges and defaults, from which the host
// parameters, the listener registrations and the editor's controls are all generated.
#pragma once

#include <juce_core/juce_core.h>

// The ID strings are the persistent keys of the parameters: saved projects and host automation
// refer to them, so they never change.
extern const juce::String inputID;
extern const juce::String outputID;
extern const juce::String driveID;
extern const juce::String hissVolumeID;
extern const juce::String dustVolumeID;
extern const juce::String vinylLFOID;
extern const juce::String sourceModeID;
extern const juce::String modeID;
extern const juce::String safeClipID;

extern const juce::String inputName;
extern const juce::String outputName;
extern const juce::String driveName;
extern const juce::String hissVolumeName;
extern const juce::String dustVolumeName;
extern const juce::String vinylLFOName;
extern const juce::String sourceModeName;
extern const juce::String modeName;
extern const juce::String safeClipName;

struct FloatParameterDefinition
{
    enum SkewMode : int
    {
        skewedAroundCentre = 0,
        linear = 1
    };
    enum NumberFormat : int
    {
        wholeNumber = 0,
        decimal = 1
    };

    juce::String paramID;
    juce::String name;
    float min = 0.0f;
    float max = 1.0f;
    float defaultValue = 0.0f;
    int skewMode = linear;
    float centre = 0.0f;
    int numberFormat = decimal;
};

struct BoolParameterDefinition
{
    juce::String paramID;
    juce::String name;
    bool defaultValue = false;
};

class ParameterDefinitions
{
public:
    ParameterDefinitions();

    // The full set, in host order: the continuous parameters, then the switches.
    juce::Array<FloatParameterDefinition> floatParameters;
    juce::Array<BoolParameterDefinition> boolParameters;

    // The editor's groups: the two gain faders and the four effect dials.
    juce::Array<FloatParameterDefinition> gainParameters;
    juce::Array<FloatParameterDefinition> effectParameters;
};
