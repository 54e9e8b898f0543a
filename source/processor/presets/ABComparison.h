// Two complete settings in one instance, A and B, for comparing. The slot in use is the
// parameters themselves; the other is kept here with its preset's name. Switching keeps the
// settings of the slot left and loads the other's, each change told to the host as a gesture.
// Held by the processor only, never in the saved state. Message thread only.
#pragma once

#include "processor/presets/PresetManager.h"

#include <optional>

namespace oxbloom
{
class ABComparison
{
public:
    enum class Slot
    {
        a,
        b
    };

    explicit ABComparison(juce::AudioProcessorValueTreeState& parameters, PresetManager& presets);

    Slot getActiveSlot() const { return active; }

    // Keeps the settings and current preset in the active slot, then loads the other slot's;
    // a slot never filled takes the active slot's settings, so nothing changes. Selecting the
    // active slot does nothing.
    juce::Result select(Slot slot);
    juce::Result toggle() { return select(active == Slot::a ? Slot::b : Slot::a); }

    // Copies one slot's settings and preset name into the other; copied into the active slot,
    // they are loaded.
    juce::Result copy(Slot from, Slot to);
    juce::Result copyAToB() { return copy(Slot::a, Slot::b); }

private:
    struct Snapshot
    {
        PresetSettings settings;
        PresetManager::Current preset;
    };

    Snapshot live() const;

    juce::AudioProcessorValueTreeState& parameters;
    PresetManager& presets;
    Slot active = Slot::a;
    std::optional<Snapshot> inactive;
};
} // namespace oxbloom
