// The processor's side of the preset bar: loading factory and user presets into the parameters
// (each change told to the host as one gesture), saving, renaming and deleting user presets, the
// current preset's name and whether a control has moved away from it, and stepping through the
// list. Every call runs on the message thread; others are refused. Nothing of this is saved in
// the project's state.
#pragma once

#include "processor/presets/PresetList.h"
#include "processor/presets/PresetSettings.h"

#include <atomic>

namespace oxbloom
{
class PresetManager
{
public:
    // The preset the parameters were last set from, and its settings as the parameters took
    // them; no name when none was.
    struct Current
    {
        juce::String name;
        PresetSettings settings;
    };

    PresetManager(juce::AudioProcessorValueTreeState& parameters, const juce::File& userFolder);

    const juce::File& getUserFolder() const { return userFolder; }
    void setUserFolder(const juce::File& folder);

    // The list as last read; empty until refreshList() or setList(). Saving, renaming and deleting
    // keep it up to date. refreshList() lists on the calling thread; the bar may instead list
    // (and readUserPresets) on a background thread and hand the value to setList().
    const PresetList& getList() const { return list; }
    void refreshList() { setList(listPresets(userFolder)); }
    void setList(PresetList newList) { list = std::move(newList); }

    juce::Result loadFactoryPreset(int index);
    juce::Result loadUserPreset(const juce::File& file);
    juce::Result load(const PresetEntry& entry);

    // The next or previous readable preset of the list, after the current one (wrapping round);
    // the first or last when none is current. Reads the list if it is empty. A file that fails
    // to load is marked unreadable and passed over.
    juce::Result loadNext() { return step(1); }
    juce::Result loadPrevious() { return step(-1); }

    // Saves the current settings as NAME.vstpreset in the user folder, over a preset of that name
    // (in any letter case); it becomes the current preset.
    juce::Result saveUserPreset(const juce::String& name);
    juce::Result renameUserPreset(const PresetEntry& entry, const juce::String& newName);
    juce::Result deleteUserPreset(const PresetEntry& entry);

    // Empty when the settings come from no preset, as after the host loads a project's state.
    const juce::String& getCurrentName() const { return currentPreset().name; }

    // True when any parameter differs from the current preset's settings: eleven atomic reads.
    bool isChanged() const;

    const Current& getCurrent() const { return currentPreset(); }

    // The current preset's index in the list, or -1.
    int indexOfCurrent() const;

    // The host loaded a state (a project, or a preset through its own browser): the settings no
    // longer come from the current preset, which is forgotten at the next call on the message
    // thread. Safe on any thread but the audio thread, as hosts load states on threads of their
    // own.
    void stateLoaded() noexcept { stateLoads.fetch_add(1, std::memory_order_release); }

    // Sets the parameters (with gestures) and makes `preset` current: for the A/B slots.
    juce::Result restore(const PresetSettings& settings, const Current& preset);

private:
    juce::Result apply(const PresetSettings& settings, const juce::String& name);
    const Current& currentPreset() const;
    void makeCurrent(Current preset);
    juce::Result step(int direction);
    juce::Result refusedOffMessageThread() const;
    void addUserEntry(const juce::File& file);
    void removeUserEntry(const juce::File& file);
    bool isInUserFolder(const juce::File& file) const;
    static juce::Result checkUserName(const juce::String& name);
    juce::Array<juce::File> userFilesNamedLike(const juce::String& name) const;

    juce::AudioProcessorValueTreeState& parameters;
    juce::File userFolder;
    PresetList list;
    // Forgotten lazily, on the message thread, once a host has loaded a state: the loads counted
    // on the host's thread, and the count the current preset has seen.
    mutable Current current;
    std::atomic<juce::uint32> stateLoads{ 0 };
    mutable juce::uint32 stateLoadsSeen = 0;
};
} // namespace oxbloom
