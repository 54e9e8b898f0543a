// A hosted plug-in's saved state, one way for both tools: read from a file (a VST3 preset, or the
// state a host stores in its project), restored into an instance, and taken from it as a VST3
// preset. Every failure throws ToolError with a one-line message.
#pragma once

#include "ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace oxbloom::host
{
// No state of ours comes near this; a larger file, or a device that keeps giving bytes, is not one.
constexpr size_t largestStateFile = 16 * 1024 * 1024;

// The whole of a state file, refused when it is missing, larger than largestStateFile, or does
// not end within it (such as /dev/zero).
juce::MemoryBlock readStateFile(const juce::File& file);

// Restores a VST3 preset (.vstpreset) or a host's saved state into the instance; throws
// ToolError for anything else or a preset of another plug-in.
void loadState(juce::AudioPluginInstance& instance, const juce::MemoryBlock& data,
               const juce::File& file);
void loadState(juce::AudioPluginInstance& instance, const juce::File& file);

// The state as a VST3 preset file (.vstpreset), which DAWs import.
juce::MemoryBlock presetOf(juce::AudioPluginInstance& instance);
} // namespace oxbloom::host
