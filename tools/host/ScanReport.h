// The scan command's report of what a host sees in a bundle, as text.
#pragma once

#include "PluginHost.h"

namespace oxbloom::host
{
// A readable report of what a host sees in the bundle: identity, class IDs, parameters, layouts.
juce::String scanReport(Host& host, const juce::File& bundle, bool& ok);
} // namespace oxbloom::host
