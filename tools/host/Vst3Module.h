// A VST3 bundle's module for this machine, and the factory read straight from its entry points,
// without JUCE's hosting: what the module itself says before any host interprets it.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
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
} // namespace oxbloom::host
