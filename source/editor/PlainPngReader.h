// The fast way to read the editor's pictures: plain PNGs inflated whole by libdeflate, which on
// these highly compressed film strips is several times faster than zlib's row-by-row inflate.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace oxbloom
{
// The picture in a plain PNG (8-bit RGB or RGBA, not interlaced, no transparency chunk, at most
// 16384 pixels wide and 64 M pixels in all) that is whole and well-formed: the same image, pixel
// for pixel and property for property, that libpng's reading gives. Nothing for any other data,
// damaged or merely unusual: the caller then hands it to libpng, which decides.
std::optional<juce::Image> readPlainPng(const void* data, size_t size);

// A new, uninitialised picture of that size, in the format JUCE's PNG loader gives, with the
// loader's "originalImageHadAlpha" property.
juce::Image newPicture(bool hasAlpha, int width, int height);

// Limits of what counts as plain: wider or larger pictures are left to libpng.
inline constexpr juce::uint32 plainPngMaxWidth = 0x4000;
inline constexpr juce::uint64 plainPngMaxPixels = juce::uint64{ 1 } << 26;
} // namespace oxbloom
