#include "processor/ParameterDefinitions.h"

const juce::String inputID{ "inputID" };
const juce::String outputID{ "outputID" };
const juce::String driveID{ "driveID" };
const juce::String hissVolumeID{ "hissVolumeID" };
const juce::String dustVolumeID{ "dustVolumeID" };
const juce::String vinylLFOID{ "vinylLFOID" };
const juce::String sourceModeID{ "sourceModeID" };
const juce::String modeID{ "modeID" };
const juce::String safeClipID{ "safeClipID" };

const juce::String inputName{ "Input" };
const juce::String outputName{ "Output" };
const juce::String driveName{ "Age" };
const juce::String hissVolumeName{ "Hiss Volume" };
const juce::String dustVolumeName{ "Dust Volume" };
const juce::String vinylLFOName{ "Movement" };
const juce::String sourceModeName{ "Track" };
const juce::String modeName{ "Mono" };
const juce::String safeClipName{ "Clip" };

namespace
{
FloatParameterDefinition linearDecimal(const juce::String& id, const juce::String& name, float min,
                                       float max, float defaultValue)
{
    return { id,           name,
             min,          max,
             defaultValue, FloatParameterDefinition::linear,
             0.0f,         FloatParameterDefinition::decimal };
}
} // namespace

ParameterDefinitions::ParameterDefinitions()
{
    const auto input = linearDecimal(inputID, inputName, -20.0f, 20.0f, 0.0f);
    const auto output = linearDecimal(outputID, outputName, -20.0f, 20.0f, 0.0f);
    const auto drive = linearDecimal(driveID, driveName, 0.0f, 30.0f, 30.0f);
    const auto hiss = linearDecimal(hissVolumeID, hissVolumeName, -30.0f, 30.0f, 0.0f);
    const auto dust = linearDecimal(dustVolumeID, dustVolumeName, -30.0f, 30.0f, 0.0f);
    const auto movement = linearDecimal(vinylLFOID, vinylLFOName, 0.0f, 10.0f, 0.0f);

    floatParameters.addArray({ input, output, drive, hiss, dust, movement });
    gainParameters.addArray({ input, output });
    effectParameters.addArray({ drive, hiss, dust, movement });

    boolParameters.add({ sourceModeID, sourceModeName, true });
    boolParameters.add({ modeID, modeName, false });
    boolParameters.add({ safeClipID, safeClipName, true });
}
