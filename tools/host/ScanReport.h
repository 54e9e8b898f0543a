// The scan command's report of what a host sees in a bundle, as text.
#pragma once

#include "PluginHost.h"

namespace oxbloom::host
{
// Identity, class IDs, parameters, layouts, programs and editor of the plug-in in the bundle,
// loaded at the given rate and block size. Ends with an error line, and leaves ok false, where
// the bundle fails a step.
juce::String scanReport(Host& host, const juce::File& bundle, double sampleRate, int blockSize,
                        bool& ok);
} // namespace oxbloom::host
