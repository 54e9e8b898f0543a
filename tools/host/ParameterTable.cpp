/*
 * Reads a hosted plug-in's parameters once, in the constructor, and answers lookups, value
 * conversions and the printed listing from that table. A setting goes through parseSetting, which
 * splits the text, then apply, which finds the entry, turns the value into the normalised 0 to 1
 * range and sets it. Each entry is classed by the texts the plug-in gives for its two ends as a
 * switch, a choice or a number, and that class decides how a value is read. Entries keep raw
 * pointers to the processor's parameters, so the processor must outlive the table.
 */
#include "ParameterTable.h"

#include "PluginHost.h"
#include "processor/ParameterIds.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace oxbloom::host
{
namespace
{
// A decimal number and nothing else: no units, no trailing text, nothing infinite.
std::optional<double> parseNumber(const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    if (trimmed.empty())
        return std::nullopt;

    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12 dB" leaves `end` at the space and
    // is refused. It also reads "inf" and "nan", and gives infinity on overflow; isfinite refuses
    // those.
    if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The ID strings the plug-in was built from; the host sees only their numeric hashes.
juce::StringArray knownParameterIDs()
{
    juce::StringArray ids;
    for (const auto* id : oxbloom::ids::all)
        ids.add(id);
    return ids;
}

// A hash cannot be turned back into its string, so each known ID is hashed with vst3ParameterIdFor
// and compared, as decimal text, with the ID the host sees. Without a match the host's own ID is
// returned, so the entry can still be addressed.
juce::String idStringFor(const juce::AudioProcessorParameter& parameter,
                         const juce::StringArray& ids)
{
    const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*>(&parameter);
    const auto hostID =
        hosted != nullptr ? hosted->getParameterID() : juce::String(parameter.getParameterIndex());

    for (const auto& id : ids)
        if (juce::String(vst3ParameterIdFor(id)) == hostID)
            return id;
    return hostID;
}
} // namespace

ParameterTable::ParameterTable(juce::AudioProcessor& processor)
{
    const auto ids = knownParameterIDs();

    for (auto* parameter : processor.getParameters())
    {
        ParameterEntry entry;
        entry.parameter = parameter;
        entry.id = idStringFor(*parameter, ids);
        entry.name = parameter->getName(256);
        // The normalised ends 0 and 1 are turned into text by the plug-in itself; the range and
        // the class of the entry are both derived from these two texts.
        entry.minimumText = parameter->getText(0.0f, 64);
        entry.maximumText = parameter->getText(1.0f, 64);
        entry.defaultText = parameter->getText(parameter->getDefaultValue(), 64);

        const auto low = parseNumber(entry.minimumText);
        const auto high = parseNumber(entry.maximumText);
        entry.isSwitch =
            entry.minimumText.equalsIgnoreCase("off") && entry.maximumText.equalsIgnoreCase("on");
        // End texts "-24" and "24" give the range -24 to 24. An end whose text is not a plain
        // number falls back to 0 or 1.
        entry.minimum = entry.isSwitch || !low ? 0.0 : *low;
        entry.maximum = entry.isSwitch || !high ? 1.0 : *high;
        // A choice: each step's text (JUCE's hosted parameters list none themselves).
        if (!entry.isSwitch && !low && parameter->isDiscrete() && parameter->getNumSteps() >= 2)
            for (int step = 0; step < parameter->getNumSteps(); ++step)
                entry.choices.add(parameter->getText(
                    static_cast<float>(step) / static_cast<float>(parameter->getNumSteps() - 1),
                    64));
        table.push_back(entry);
    }
}

// The ID and the display name are both compared without regard to case, and the first entry in
// host order wins. The reference points into the table, so it is valid only as long as the table
// is.
const ParameterEntry& ParameterTable::find(const juce::String& key) const
{
    const auto wanted = key.trim();
    for (const auto& entry : table)
        if (entry.id.equalsIgnoreCase(wanted) || entry.name.equalsIgnoreCase(wanted))
            return entry;

    juce::StringArray names;
    for (const auto& entry : table)
        names.add(entry.name);
    throw ToolError("unknown parameter '" + wanted.toStdString() + "'; the parameters are "
                    + names.joinIntoString(", ").toStdString());
}

float ParameterTable::normalisedValueFor(const ParameterEntry& entry,
                                         const juce::String& valueText) const
{
    const auto text = valueText.trim();
    const auto setting = entry.name.toStdString() + "=" + text.toStdString();

    if (entry.isSwitch)
    {
        if (text.equalsIgnoreCase("on"))
            return 1.0f;
        if (text.equalsIgnoreCase("off"))
            return 0.0f;
        throw ToolError("invalid value in " + setting + ": " + entry.name.toStdString()
                        + " is a switch; use on or off");
    }

    if (!entry.choices.isEmpty())
    {
        const int index = entry.choices.indexOf(text, true);
        if (index < 0)
            throw ToolError("invalid value in " + setting + ": " + entry.name.toStdString()
                            + " is one of " + entry.choices.joinIntoString(", ").toStdString());
        // The inverse of the constructor's step / (steps - 1): of three choices, index 1 gives
        // 0.5. The divisor is at least 1, because choices are filled in only for two steps or
        // more.
        return static_cast<float>(index) / static_cast<float>(entry.choices.size() - 1);
    }

    const auto value = parseNumber(text);
    if (!value)
        throw ToolError("invalid value in " + setting + ": expected a number from "
                        + entry.minimumText.toStdString() + " to "
                        + entry.maximumText.toStdString());

    // Values that round to an end of the range (as the parameter shows it) are accepted.
    constexpr double tolerance = 1.0e-9;
    // With a maximum of 24, 24.0000000005 passes and then reaches the plug-in as "24.000000",
    // while 24.001 is refused.
    if (*value < entry.minimum - tolerance || *value > entry.maximum + tolerance)
        throw ToolError("value out of range in " + setting + ": " + entry.name.toStdString()
                        + " goes from " + entry.minimumText.toStdString() + " to "
                        + entry.maximumText.toStdString());

    // The plug-in converts its own text, so its range and step apply exactly as in a DAW.
    return entry.parameter->getValueForText(juce::String(*value, 6));
}

void ParameterTable::apply(const ParameterSetting& setting) const
{
    const auto& entry = find(setting.key);
    // The value is converted before the call is made, so a setting that is refused leaves the
    // parameter as it was.
    entry.parameter->setValueNotifyingHost(normalisedValueFor(entry, setting.value));
}

juce::String ParameterTable::describe() const
{
    juce::String text;
    // These widths must match those of the rows below. paddedRight never cuts, so a longer text
    // pushes the rest of its row to the right.
    text << juce::String("ID").paddedRight(' ', 16) << juce::String("Name").paddedRight(' ', 14)
         << juce::String("Range").paddedRight(' ', 20) << "Default\n";

    for (const auto& entry : table)
    {
        const auto range = entry.isSwitch ? juce::String("on / off")
                           : !entry.choices.isEmpty()
                               ? entry.choices.joinIntoString(" / ")
                               : entry.minimumText + " to " + entry.maximumText;
        text << entry.id.paddedRight(' ', 16) << entry.name.paddedRight(' ', 14)
             << range.paddedRight(' ', 20)
             << (entry.isSwitch ? entry.defaultText.toLowerCase() : entry.defaultText) << "\n";
    }
    return text;
}

ParameterSetting parseSetting(const juce::String& text)
{
    // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c". Without one the index
    // is -1; jmax then keeps the key empty, and the check below refuses the text.
    const int equals = text.indexOfChar('=');
    const auto key = text.substring(0, juce::jmax(0, equals)).trim();
    const auto value = text.substring(equals + 1).trim();

    if (equals < 0 || key.isEmpty() || value.isEmpty())
        throw ToolError("--set expects ID=VALUE (or \"Display Name=VALUE\"), got '"
                        + text.toStdString() + "'");
    return { key, value };
}
} // namespace oxbloom::host
