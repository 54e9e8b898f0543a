// The shape every input must have, whichever reader opens it: a channel count the plug-in takes
// and a rate a file can have. It is checked before any of the input's samples are read.
#pragma once

#include <string>

namespace oxbloom::render
{
// The plug-in takes mono and stereo.
constexpr int largestChannelCount = 2;

// Throws RenderError for a channel count the plug-in does not take or a rate no file can have;
// `path` names the input as messages do (quoted()).
void checkShape(const std::string& path, int channels, double rate);
} // namespace oxbloom::render
