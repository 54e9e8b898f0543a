// oxbloom-lv2-presets BUNDLE: writes the factory presets as an LV2 preset bundle (a manifest and
// one Turtle file per preset). Each preset carries the plug-in's saved state exactly as JUCE's
// LV2 wrapper stores and restores it: the state's bytes, in JUCE's base-64 text, under the
// plug-in's "StateString" key. The state comes from the plug-in's own code, run here.
#include "processor/FactoryPresets.h"
#include "processor/PluginProcessor.h"

#include <iostream>

namespace
{
using namespace oxbloom;

const juce::String pluginUri{ JucePlugin_LV2URI };

// "Worn Vinyl" -> "worn-vinyl": the preset's file name and the end of its URI.
juce::String slugOf(const juce::String& name)
{
    return name.toLowerCase()
        .retainCharacters("abcdefghijklmnopqrstuvwxyz0123456789 ")
        .trim()
        .replaceCharacter(' ', '-');
}

juce::String presetUri(const FactoryPreset& preset)
{
    return pluginUri + "/presets/" + slugOf(preset.name);
}

juce::String quotedLiteral(const juce::String& text)
{
    return "\"" + text.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
}

// The plug-in's state at the preset's values, as its LV2 wrapper would store it.
juce::String stateStringFor(const FactoryPreset& preset)
{
    TessalyoxbloomAudioProcessor processor;
    for (const auto& [id, value] : preset.values())
    {
        auto* parameter = processor.getValueTreeState().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state.toBase64Encoding();
}

const char* const prefixes = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";

juce::String manifest()
{
    juce::String text = prefixes;
    for (const auto& preset : factoryPresets)
        text << "<" << presetUri(preset) << ">\n"
             << "\ta pset:Preset ;\n"
             << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
             << "\trdfs:seeAlso <" << slugOf(preset.name) << ".ttl> .\n\n";
    return text;
}

juce::String presetFile(const FactoryPreset& preset)
{
    juce::String text = prefixes;
    text << "<" << presetUri(preset) << ">\n"
         << "\ta pset:Preset ;\n"
         << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
         << "\trdfs:label " << quotedLiteral(preset.name) << " ;\n"
         << "\trdfs:comment " << quotedLiteral(preset.description) << " ;\n"
         << "\tstate:state [\n"
         << "\t\t<" << pluginUri << ":StateString> " << quotedLiteral(stateStringFor(preset))
         << "\n\t] .\n";
    return text;
}

bool writeBundle(const juce::File& bundle)
{
    if (!bundle.isDirectory() && !bundle.createDirectory())
        return false;

    if (!bundle.getChildFile("manifest.ttl").replaceWithText(manifest()))
        return false;
    for (const auto& preset : factoryPresets)
        if (!bundle.getChildFile(slugOf(preset.name) + ".ttl").replaceWithText(presetFile(preset)))
            return false;
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: oxbloom-lv2-presets BUNDLE\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    if (!writeBundle(bundle))
    {
        std::cerr << "oxbloom-lv2-presets: cannot write " << bundle.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
