// Helpers for tests that drive the processor in-process.
#pragma once

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace oxbloom::test
{
inline juce::RangedAudioParameter& parameter(TessalyoxbloomAudioProcessor& processor,
                                             const juce::String& id)
{
    auto* p = processor.getValueTreeState().getParameter(id);
    if (p == nullptr)
        throw std::runtime_error("no parameter " + id.toStdString());
    return *p;
}

// Sets a parameter to a plain value the way a host or a control does.
inline void setPlain(TessalyoxbloomAudioProcessor& processor, const juce::String& id, float value)
{
    auto& p = parameter(processor, id);
    p.setValueNotifyingHost(p.convertTo0to1(value));
}

inline float plain(TessalyoxbloomAudioProcessor& processor, const juce::String& id)
{
    return processor.getValueTreeState().getRawParameterValue(id)->load();
}

inline juce::MemoryBlock saveState(TessalyoxbloomAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

inline void loadState(TessalyoxbloomAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}
} // namespace oxbloom::test
