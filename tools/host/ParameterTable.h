// The hosted plug-in's parameters as the tools' users address them (oxbloom-render --set,
// oxbloom-host save): by ID string (the key saved projects use) or by display name, with values
// in the parameter's own units. Every failure throws ToolError with a one-line message.
#pragma once

#include "ToolError.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace oxbloom::host
{
struct ParameterSetting
{
    juce::String key;   // ID string or display name
    juce::String value; // a number in the parameter's units, on/off for a switch, or a choice
};

struct ParameterEntry
{
    juce::AudioProcessorParameter* parameter = nullptr;
    juce::String id; // the ID string, or the numeric host ID when the ID string is not known
    juce::String name;
    bool isSwitch = false;
    juce::StringArray choices; // a choice's names (Quality: Standard, High); empty otherwise
    double minimum = 0.0;      // plain values; 0 and 1 for a switch
    double maximum = 1.0;
    juce::String minimumText;
    juce::String maximumText;
    juce::String defaultText;
};

class ParameterTable
{
public:
    // Reads every parameter the hosted instance exposes, with its range and default.
    explicit ParameterTable(juce::AudioProcessor& processor);

    // Throws ToolError, naming the known parameters, when nothing matches `key`.
    const ParameterEntry& find(const juce::String& key) const;

    // The normalised value for a setting; throws ToolError for text that is not a value of
    // the parameter or a number outside its range.
    float normalisedValueFor(const ParameterEntry& entry, const juce::String& valueText) const;

    // Finds, checks and sets; the plug-in receives the value before the next preparation.
    void apply(const ParameterSetting& setting) const;

    // The table that --list prints.
    juce::String describe() const;

    const std::vector<ParameterEntry>& entries() const { return table; }

private:
    std::vector<ParameterEntry> table;
};

// Splits "ID=VALUE"; throws ToolError when there is no '=' or either side is empty.
ParameterSetting parseSetting(const juce::String& text);
} // namespace oxbloom::host
