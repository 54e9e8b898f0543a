// The preset bar's model in the plug-in: the processor's presets and its A/B comparison. The
// user's folder is listed on a thread of its own, when the bar opens and every few seconds after,
// so that presets a host saves there appear; only files new or changed since the last listing are
// opened. The list reaches the presets on the message thread.
#pragma once

#include "editor/PresetBarModel.h"
#include "processor/presets/ABComparison.h"
#include "processor/presets/PresetManager.h"

#include <juce_events/juce_events.h>

namespace oxbloom
{
class ProcessorPresets : public PresetBarModel, private juce::Timer
{
public:
    ProcessorPresets(PresetManager& presets, ABComparison& comparison);
    ~ProcessorPresets() override;

    std::vector<Entry> entries() const override;
    juce::String currentName() const override { return presets.getCurrentName(); }
    bool isChanged() const override { return presets.isChanged(); }
    int currentIndex() const override { return presets.indexOfCurrent(); }

    juce::Result load(int index) override;
    juce::Result save(const juce::String& name) override;
    juce::Result rename(int index, const juce::String& newName) override;
    juce::Result remove(int index) override;

    bool isShowingB() const override;
    void switchAB() override;
    void copyShownToOther() override;

    // Lists the folder again now, on the reading thread.
    void readFolder();

private:
    class FolderReader;

    void timerCallback() override { readFolder(); }
    const PresetEntry* entryAt(int index) const;

    PresetManager& presets;
    ABComparison& comparison;
    std::unique_ptr<FolderReader> reader;
};
} // namespace oxbloom
