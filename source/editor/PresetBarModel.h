// What the preset bar shows and asks for, apart from how presets are kept: the processor's
// presets answer it in the plug-in, a table answers it in tests.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace oxbloom
{
class PresetBarModel
{
public:
    virtual ~PresetBarModel() = default;

    // Called on the message thread when the entries change by themselves (a folder read anew);
    // set by the bar that shows the model.
    std::function<void()> onEntriesChanged;

    struct Entry
    {
        juce::String name;
        bool isUsers = false; // the user's own preset: it can be renamed and deleted
        bool readable = true; // a file in the folder that is not a preset of ours is not
    };

    // The factory presets, then the user's, in the order the menu lists them.
    virtual std::vector<Entry> entries() const = 0;
    // The preset the controls were last set from, or empty; changed once any control has moved
    // away from it.
    virtual juce::String currentName() const = 0;
    virtual bool isChanged() const = 0;
    // Index into entries(), or -1.
    virtual int currentIndex() const = 0;

    virtual juce::Result load(int index) = 0;
    virtual juce::Result save(const juce::String& name) = 0;
    virtual juce::Result rename(int index, const juce::String& newName) = 0;
    virtual juce::Result remove(int index) = 0;

    // A/B: two complete settings, the one shown and the other.
    virtual bool isShowingB() const = 0;
    virtual void switchAB() = 0;
    virtual void copyShownToOther() = 0;
};
} // namespace oxbloom
