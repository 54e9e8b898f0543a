// Decoding the embedded pictures, quickly enough for the first editor of a process.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace oxbloom
{
// The same picture JUCE's loader gives (format, size, pixels, properties). Plain 8-bit RGB and
// RGBA PNGs, which all the editor's pictures are, are read row by row straight into the image,
// without JUCE's full-size intermediate copy; other pictures go to JUCE's loaders. A plain PNG
// that is damaged, or a PNG whose header cannot be read, gives a null image and never reaches
// JUCE's PNG loader, whose error handling does not survive libpng's errors.
juce::Image decodePicture(const void* data, size_t size);
} // namespace oxbloom
