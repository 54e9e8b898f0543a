/*
 * Carries settings between the parameters, the factory presets and a plain array of values.
 * Position i in the array belongs to ids::all[i] throughout, and values are in the parameters' own
 * units, not normalised; booleans are 0 or 1 and choices are their index. Defaults fill the array
 * first, so a factory preset need name just what it changes.
 */
#include "processor/presets/PresetSettings.h"

#include "processor/ParameterDefinitions.h"

namespace oxbloom
{
PresetSettings readSettings(juce::AudioProcessorValueTreeState& parameters)
{
    PresetSettings settings;
    // Each id must exist in the parameter tree, as the pointer is used unchecked. The values are
    // loaded one by one, so a change made meanwhile on another thread can fall between two of
    // them.
    for (size_t i = 0; i < ids::all.size(); ++i)
        settings.values[i] = parameters.getRawParameterValue(ids::all[i])->load();
    return settings;
}

void applySettings(juce::AudioProcessorValueTreeState& parameters, const PresetSettings& settings)
{
    for (size_t i = 0; i < ids::all.size(); ++i)
    {
        auto* parameter = parameters.getParameter(ids::all[i]);
        const auto normalised = parameter->convertTo0to1(settings.values[i]);
        // Compared as the parameter holds them, on its own grid.
        if (parameter->convertFrom0to1(parameter->getValue())
            == parameter->convertFrom0to1(normalised))
            continue;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(normalised);
        parameter->endChangeGesture();
    }
}

PresetSettings defaultSettings()
{
    // Made once: every preset read starts from them.
    static const auto defaults = []
    {
        const ParameterDefinitions definitions;
        PresetSettings settings;
        const auto set = [&](const juce::String& id, float value)
        {
            // An id that is not in ids::all is passed over.
            if (const auto index = indexOfParameter(id); index >= 0)
                settings.values[static_cast<size_t>(index)] = value;
        };
        for (const auto& p : definitions.floatParameters)
            set(p.paramID, p.defaultValue);
        for (const auto& p : definitions.boolParameters)
            set(p.paramID, p.defaultValue ? 1.0f : 0.0f);
        for (const auto& p : definitions.laterFloatParameters)
            set(p.paramID, p.defaultValue);
        for (const auto& p : definitions.choiceParameters)
            set(p.paramID, static_cast<float>(p.defaultIndex));
        return settings;
    }();
    return defaults;
}

PresetSettings settingsOf(const FactoryPreset& preset)
{
    auto settings = defaultSettings();
    // The preset's ids must all be in ids::all: the -1 for an unknown one is no index into the
    // array.
    for (const auto& [id, value] : preset.values())
        settings.values[static_cast<size_t>(indexOfParameter(id))] = value;
    return settings;
}

int indexOfParameter(const juce::String& id)
{
    for (size_t i = 0; i < ids::all.size(); ++i)
        if (id == ids::all[i])
            return static_cast<int>(i);
    return -1;
}
} // namespace oxbloom
