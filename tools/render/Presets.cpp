/*
 * Looks up, describes, applies, exports and renders the factory presets, all from the one
 * factoryPresets table. Settings reach a plug-in through applyPreset(), which hands each value to
 * a ParameterTable as text. Exporting loads an instance, applies the preset and writes its state
 * with writeWholeFile(); rendering loads one the same way, then prepares it again and runs the
 * audio through in blocks.
 */
#include "Presets.h"

#include "OutputFile.h"
#include "ParameterTable.h"
#include "PluginHost.h"
#include "RenderError.h"
#include "Renderer.h"

namespace oxbloom::render
{
namespace
{
// "5", "1.5", "0.75": two decimals at most, no trailing zeros.
juce::String number(float value)
{
    auto text = juce::String(value, 2);
    // "5.00" loses its zeros and then its point, giving "5", while "0.75" stays. Trimming only
    // text with a point keeps "10" from becoming "1".
    if (text.containsChar('.'))
        text = text.trimCharactersAtEnd("0").trimCharactersAtEnd(".");
    // A value such as -0.001 rounds to "-0.00" and is trimmed to "-0".
    return text == "-0" ? juce::String("0") : text;
}

juce::String decibels(float value)
{
    // Negative values bring their own sign, and zero gets none.
    return (value > 0.0f ? "+" : "") + number(value) + " dB";
}

juce::String onOff(bool on)
{
    return on ? "on" : "off";
}

// The value as the parameter's own text conversion reads it: on/off for a switch.
juce::String valueText(const juce::String& id, float value)
{
    // Switches are held as floats in a preset; anything but zero is on.
    for (const auto* switchId : { ids::track, ids::mono, ids::clip })
        if (id == switchId)
            return onOff(value != 0.0f);
    return juce::String(value);
}
} // namespace

const FactoryPreset* findFactoryPreset(const juce::String& name)
{
    // Spaces around the name and its case are ignored. The pointer leads into the table itself, so
    // the caller must not delete it.
    for (const auto& preset : factoryPresets)
        if (name.trim().equalsIgnoreCase(preset.name))
            return &preset;
    return nullptr;
}

juce::String factoryPresetNames()
{
    juce::StringArray names;
    for (const auto& preset : factoryPresets)
        names.add(preset.name);
    return names.joinIntoString(", ");
}

juce::String describeSettings(const FactoryPreset& preset)
{
    return "Input " + decibels(preset.input) + ", Output " + decibels(preset.output) + ", Age "
           + number(preset.age) + ", Hiss " + decibels(preset.hissVolume) + ", Dust "
           + decibels(preset.dustVolume) + ", Movement " + number(preset.movement) + ", Track "
           + onOff(preset.track) + ", Mono " + onOff(preset.mono) + ", Clip " + onOff(preset.clip);
}

juce::String describeFactoryPresets()
{
    juce::String text;
    for (const auto& preset : factoryPresets)
        text << preset.name << "\n    " << preset.description << "\n    "
             << describeSettings(preset) << "\n";
    return text;
}

void applyPreset(juce::AudioPluginInstance& instance, const FactoryPreset& preset)
{
    const ParameterTable parameters(instance);
    for (const auto& [id, value] : preset.values())
        parameters.apply({ id, valueText(id, value) });
}

void exportFactoryPresets(const juce::File& plugin, const juce::File& folder)
{
    if (!folder.isDirectory() && !folder.createDirectory())
        throw RenderError("cannot create the folder " + quoted(folder));

    // One host serves all the instances and is declared outside the loop, so it outlives each of
    // them.
    host::Host host;
    for (const auto& preset : factoryPresets)
    {
        // A fresh instance each time: nothing but the preset's values reaches the file.
        auto instance = loadPlugin(host, plugin, 48000.0, defaultBlockSize, 2);
        applyPreset(*instance, preset);
        // The preset's name becomes the file name, so an existing file of that name in the folder
        // is replaced.
        writeWholeFile(folder.getChildFile(juce::String(preset.name) + ".vstpreset"),
                       presetOf(*instance));
    }
}

juce::AudioBuffer<float> renderThroughPreset(host::Host& host, const juce::File& plugin,
                                             const FactoryPreset& preset,
                                             const juce::AudioBuffer<float>& input,
                                             double sampleRate, int blockSize)
{
    auto instance = loadPlugin(host, plugin, sampleRate, blockSize, input.getNumChannels());
    applyPreset(*instance, preset);

    // Reading the state flushes the settings to the processor, which is then prepared afresh,
    // as a render does.
    juce::MemoryBlock flushed;
    // The bytes themselves are not used; the call is made for its effect on the instance.
    instance->getStateInformation(flushed);
    instance->prepareToPlay(sampleRate, blockSize);

    // The plug-in works in place, so it is given a copy and the caller's input stays as it was.
    juce::AudioBuffer<float> output(input);
    juce::MidiBuffer midi;
    // The last block may be short: 1000 samples in blocks of 512 run as 512 and 488. blockSize
    // must be above zero for the loop to advance.
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin(blockSize, output.getNumSamples() - start);
        // This buffer refers to the output's own memory, so what processBlock() writes lands in
        // the output without copying back.
        juce::AudioBuffer<float> block(output.getArrayOfWritePointers(), output.getNumChannels(),
                                       start, length);
        instance->processBlock(block, midi);
    }
    instance->releaseResources();
    return output;
}
} // namespace oxbloom::render
