// Decoding the embedded pictures, quickly enough for the first editor of a process.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace oxbloom
{
// The same picture JUCE's loader gives (format, size, pixels, properties). Plain 8-bit RGB and
// RGBA PNGs, which all the editor's pictures are, are inflated whole by libdeflate
// (PlainPngReader.h) or, if that reader leaves them, read row by row by libpng straight into the
// image; other pictures go to JUCE's loaders. A plain PNG that is damaged, or a PNG whose header
// cannot be read, gives a null image and never reaches JUCE's PNG loader, whose error handling
// does not survive libpng's errors.
juce::Image decodePicture(const void* data, size_t size);

// The libpng reading on its own: a plain PNG's image (null if it is damaged), a null image for a
// PNG whose header cannot be read, or nothing for a valid PNG of another kind.
std::optional<juce::Image> readPngWithLibpng(const void* data, size_t size);
} // namespace oxbloom
