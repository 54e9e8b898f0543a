// A signal held in memory, read as a render reads an input: the built-in demo.
#pragma once

#include "SignalSource.h"

#include <memory>

namespace oxbloom::render
{
std::unique_ptr<SignalSource> bufferSource(juce::AudioBuffer<float> buffer, double sampleRate,
                                           int bitsPerSample, const juce::String& description);
} // namespace oxbloom::render
