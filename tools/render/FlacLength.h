// A FLAC file's length: the total its STREAMINFO claims against the samples its frames decode
// to, which is fewer when the file was cut short.
#pragma once

#include "InputLength.h"

namespace oxbloom::render
{
// `readerLength` is what JUCE's reader took the length to be; it is kept when STREAMINFO
// cannot be found or gives no total (JUCE then counts the decoded samples itself).
InputLength measureFlac(const juce::File& file, juce::int64 readerLength);
} // namespace oxbloom::render
