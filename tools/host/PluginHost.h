// A small headless VST3 host: loads a bundle's plug-in through JUCE's VST3 hosting and drives
// it the way a DAW does. Used by the tests and by the oxbloom-host tool. The module's own factory,
// read without JUCE's hosting, is in Vst3Module.h.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace oxbloom::host
{
// Must exist for the lifetime of any plug-in it creates; the message thread is the caller's.
class Host
{
public:
    Host();

    // Describes the VST3 plug-in in the bundle as a host's scan sees it.
    bool describe(const juce::File& bundle, juce::PluginDescription& description,
                  juce::String& error);

    // Loads a fresh instance, prepared for the given rate and block size (stereo in and out).
    std::unique_ptr<juce::AudioPluginInstance> load(const juce::File& bundle, double sampleRate,
                                                    int blockSize, juce::String& error);

private:
    juce::AudioPluginFormatManager formats;
};

struct LayoutCase
{
    juce::String name;
    juce::AudioProcessor::BusesLayout layout;
};

// Stereo/stereo, mono/mono, mono/stereo, stereo/mono, 5.1/5.1. (A VST3 host disables a bus by
// deactivating it, which JUCE's wrapper handles apart from the layout; the in-process tests
// cover a disabled input.)
std::vector<LayoutCase> standardLayoutCases();

// Asks the plug-in whether it accepts each layout, as a host does while the plug-in is inactive.
std::vector<std::pair<juce::String, bool>> probeLayouts(juce::AudioPluginInstance& instance);

// The programs a VST3 lists for hosts, read from its unit information as a host or the format's
// validator reads them (JUCE's hosting shows program names only when there are several).
juce::StringArray vst3ProgramNames(juce::AudioPluginInstance& instance);

// The parameter whose host-visible name is `name`, or nullptr.
juce::AudioProcessorParameter* findParameter(juce::AudioProcessor& processor,
                                             const juce::String& name);

// The numeric VST3 parameter ID that JUCE's wrapper derives from a parameter ID string.
juce::uint32 vst3ParameterIdFor(const juce::String& parameterID);
} // namespace oxbloom::host
