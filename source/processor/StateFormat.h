// Reading saved state safely. The host hands us bytes from a project file, which may be damaged
// or hostile; JUCE's binary value-tree reader trusts the counts it finds in them.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace StateFormat
{
// True when JUCE's binary value-tree reader can read these bytes without trusting a count that
// the data cannot back: no element count larger than the bytes left, no binary blob larger than
// the bytes left, no nesting deeper than maxNestingDepth.
bool isSafeToRead(const void* data, size_t numBytes);

// Reads one value tree with JUCE's reader, or returns an invalid tree when the bytes are empty
// or fail isSafeToRead.
juce::ValueTree readTree(const void* data, int sizeInBytes);

constexpr int maxNestingDepth = 64;
} // namespace StateFormat
