/*
 * Swaps the live parameters with one stored snapshot: inactive holds the slot not in use, stays
 * empty until a switch or a copy from the active slot, and is loaded through
 * PresetManager::restore.
 */
#include "processor/presets/ABComparison.h"

namespace oxbloom
{
ABComparison::ABComparison(juce::AudioProcessorValueTreeState& parameterState,
                           PresetManager& presetManager)
    : parameters(parameterState)
    , presets(presetManager)
{
}

ABComparison::Snapshot ABComparison::live() const
{
    return { readSettings(parameters), presets.getCurrent() };
}

juce::Result ABComparison::select(Slot slot)
{
    if (slot == active)
        return juce::Result::ok();

    const auto left = live();
    const auto loaded = inactive.value_or(left);
    if (const auto restored = presets.restore(loaded.settings, loaded.preset); restored.failed())
        return restored;

    // Both fields change only after restore succeeded, so a failure leaves the slots as they were.
    inactive = left;
    active = slot;
    return juce::Result::ok();
}

juce::Result ABComparison::copy(Slot from, Slot to)
{
    if (from == to)
        return juce::Result::ok();

    if (from == active)
    {
        inactive = live();
        return juce::Result::ok();
    }

    // An empty inactive slot stands for the live settings, which are then restored onto
    // themselves.
    const auto copied = inactive.value_or(live());
    return presets.restore(copied.settings, copied.preset);
}
} // namespace oxbloom
