// Decoding a whole embedded picture: the editor's background, logo and small pictures, and a
// film strip whose frames do not inflate on their own.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace oxbloom
{
// The same picture JUCE's loader gives (format, size, pixels, properties). Plain 8-bit RGB and
// RGBA PNGs, which all the editor's pictures are, are inflated whole by libdeflate
// (readPlainPng); other valid pictures (JPEG, palette PNGs, ...) go to JUCE's loaders. A plain PNG
// that does not read, or a PNG whose header cannot be read, gives a null image and never reaches
// JUCE's PNG loader, whose error handling does not survive libpng's errors.
juce::Image decodePicture(const void* data, size_t size);

// The picture in a plain PNG (8-bit RGB or RGBA, not interlaced, no transparency or palette
// chunk, at most 16384 pixels wide and 64 M pixels in all) that is whole and well-formed: the
// same image, pixel for pixel and property for property, that libpng's reading gives. Nothing for
// any other data, damaged or merely unusual.
std::optional<juce::Image> readPlainPng(const void* data, size_t size);

// How decodePicture takes PNG data, from its signature and the chunks before the image data: a
// plain picture for readPlainPng; another kind of PNG, for JUCE's loader; or one whose header
// libpng would not read (or not read as plain), which gives a null image.
enum class PngKind
{
    plain,
    other,
    unreadable
};
PngKind pngKind(const void* data, size_t size);

// A new, uninitialised picture of that size, in the format JUCE's PNG loader gives, with the
// loader's "originalImageHadAlpha" property.
juce::Image newPicture(bool hasAlpha, int width, int height);
} // namespace oxbloom
