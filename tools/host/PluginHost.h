// A small headless VST3 host: reads a bundle's factory, loads the plug-in through JUCE's VST3
// hosting, and drives it the way a DAW does. Used by the tests and by the oxbloom-host tool.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

namespace oxbloom::host
{
struct ClassInfo
{
    std::array<juce::uint32, 4> classIdWords{};
    std::array<juce::uint8, 16> classIdBytes{}; // as the module stores them (laid out per platform)
    juce::int32 cardinality = 0;
    juce::String category;
    juce::String name;
    juce::uint32 classFlags = 0;
    juce::String subCategories;
    juce::String vendor;
    juce::String version;
    juce::String sdkVersion;
};

struct FactoryInfo
{
    juce::String vendor;
    juce::String url;
    juce::String email;
    juce::int32 flags = 0;
    std::vector<ClassInfo> classes;
    bool factoryIsShared = false; // two calls of GetPluginFactory gave the same object
};

// The module inside a bundle for this machine (Contents/x86_64-linux/NAME.so,
// Contents/aarch64-linux/NAME.so or Contents/x86_64-win/NAME.vst3), or the path itself.
juce::File moduleBinaryOf(const juce::File& bundle);

// Reads the factory and class information straight from the module's VST3 entry points.
// Returns false and sets error when the module cannot be opened or has no factory.
bool readFactory(const juce::File& bundle, FactoryInfo& info, juce::String& error);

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

// A readable report of what a host sees in the bundle: identity, class IDs, parameters, layouts.
juce::String scanReport(Host& host, const juce::File& bundle, bool& ok);
} // namespace oxbloom::host
