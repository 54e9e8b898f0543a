/*
 * Builds the parameter records and turns them into the layout from which the host's parameters are
 * made. The constructor fills four lists in host order and copies the continuous records into the
 * editor's groups as well. allIDs and createParameterLayout each walk the four lists in the same
 * sequence, so the IDs and the layout agree. The list a record sits in also decides its version
 * hint and its kind of host parameter.
 */
#include "processor/ParameterDefinitions.h"

namespace oxbloom
{
namespace
{
// The grid that values snap to: the range from -20 to 20 dB has 4000 steps of this size.
constexpr float parameterStep = 0.01f;
} // namespace

// The records are filled by position: ID, name, minimum, maximum, default, description, unit. The
// three numbers are all floats, so swapping two of them still compiles.
ParameterDefinitions::ParameterDefinitions()
{
    const FloatParameterDefinition input{
        ids::input,
        "Input",
        -20.0f,
        20.0f,
        0.0f,
        "Controls the gain of the signal coming into the plugin. Positive values will increase "
        "distortion if the Track button is on.",
        "dB"
    };
    const FloatParameterDefinition output{
        ids::output, "Output",
        -20.0f,      20.0f,
        0.0f,        "Controls the volume of the signal coming out of the plugin (master volume).",
        "dB"
    };
    // The default is the top of the range, so a new instance starts with Age at 30. With no unit
    // given, the string stays empty and the value counts as a plain number.
    const FloatParameterDefinition age{
        ids::age,
        "Age",
        0.0f,
        30.0f,
        30.0f,
        "Constrains the frequency response while distorting the mid range to model vintage audio "
        "recordings."
    };
    const FloatParameterDefinition hissVolume{
        ids::hissVolume,
        "Hiss Volume",
        -30.0f,
        30.0f,
        0.0f,
        "Controls the volume of synthesized noise modeling the hiss of tape and vintage audio "
        "equipment.",
        "dB"
    };
    const FloatParameterDefinition dustVolume{
        ids::dustVolume,
        "Dust Volume",
        -30.0f,
        30.0f,
        0.0f,
        "Controls the volume of synthesized crackle to model vinyl dust and dirty potentiometers.",
        "dB"
    };
    const FloatParameterDefinition movement{
        ids::movement, "Movement",
        0.0f,          10.0f,
        0.0f,          "Controls the frequency of an LFO modulating the amplitude of the hiss."
    };

    // The sequence here is the sequence the host gets. The groups below hold copies, so a record
    // has to be complete before it is added.
    floatParameters.addArray({ input, output, age, hissVolume, dustVolume, movement });
    gainParameters.addArray({ input, output });
    effectParameters.addArray({ age, hissVolume, dustVolume, movement });

    boolParameters.add({ ids::track, "Track", true,
                         "Toggles the input from the DAW track on and off. Off means you only hear "
                         "the hiss and dust. Some DAWs require audio for this to run, though. Try "
                         "kick-starting with an audio clip if it doesn't work." });
    boolParameters.add(
        { ids::mono, "Mono", false,
          "Sums the signal to mono in case you REALLY want that old-school recording vibe." });
    boolParameters.add({ ids::clip, "Clip", true,
                         "Limits the output volume of the plugin with a hard clipper so that "
                         "nothing blows up." });

    const FloatParameterDefinition mix{
        ids::mix,
        "Mix",
        0.0f,
        100.0f,
        100.0f,
        "Blends the track as it came in under the aged sound: 100 is Oxbloom alone, 0 the track "
        "untouched. Parallel drive and noise without a second track."
    };
    // Kept out of floatParameters so that it comes after the switches and gets the later version
    // hint.
    laterFloatParameters.add(mix);
    mixParameters.add(mix);

    // The position of each name is its index, so the names must stay in step with the Quality
    // enum: "Standard" is 0 and "High" is 1.
    choiceParameters.add(
        { ids::quality,
          "Quality",
          { "Standard", "High" },
          static_cast<int>(Quality::standard),
          "Standard is the classic sound. High runs the drive and clipper at up to 32 times the "
          "rate, free of aliasing and of clicks when a control moves, with about 2 ms of "
          "latency." });
}

// The processor adds and removes its listeners through this list, so a parameter missing here
// would change without parameterChanged being called.
juce::StringArray ParameterDefinitions::allIDs() const
{
    juce::StringArray ids;
    for (const auto& definition : floatParameters)
        ids.add(definition.paramID);
    for (const auto& definition : boolParameters)
        ids.add(definition.paramID);
    for (const auto& definition : laterFloatParameters)
        ids.add(definition.paramID);
    for (const auto& definition : choiceParameters)
        ids.add(definition.paramID);
    return ids;
}

juce::AudioProcessorValueTreeState::ParameterLayout
createParameterLayout(const ParameterDefinitions& definitions)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Shared by both continuous lists, which differ here just in the hint. The skew of 1 keeps the
    // range linear: Age at the host's normalised 0.5 is 15.
    const auto addFloat = [&](const FloatParameterDefinition& definition, int versionHint)
    {
        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{ definition.paramID, versionHint }, definition.name,
            juce::NormalisableRange<float>(definition.min, definition.max, parameterStep, 1.0f),
            definition.defaultValue));
    };

    for (const auto& definition : definitions.floatParameters)
        addFloat(definition, firstParametersVersionHint);

    for (const auto& definition : definitions.boolParameters)
        layout.add(std::make_unique<juce::AudioParameterBool>(
            juce::ParameterID{ definition.paramID, firstParametersVersionHint }, definition.name,
            definition.defaultValue));

    // Must stay after the switches, as in allIDs: Mix follows Clip.
    for (const auto& definition : definitions.laterFloatParameters)
        addFloat(definition, laterParametersVersionHint);

    // Not automatable: a change moves the output in time by the latency.
    for (const auto& definition : definitions.choiceParameters)
        layout.add(std::make_unique<juce::AudioParameterChoice>(
            juce::ParameterID{ definition.paramID, laterParametersVersionHint }, definition.name,
            definition.choices, definition.defaultIndex,
            juce::AudioParameterChoiceAttributes().withAutomatable(false)));

    return layout;
}
} // namespace oxbloom
