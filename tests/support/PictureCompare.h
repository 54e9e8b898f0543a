// Decoded pictures compared byte for byte, so that a swapped channel, a missed premultiplication
// or a lost property shows: what differs first, or nothing when they are the same.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <string>

namespace oxbloom::test
{
inline std::string pictureDifference(const juce::Image& actual, const juce::Image& expected)
{
    if (actual.isNull() || expected.isNull())
        return actual.isNull() ? "the picture is null" : "the expected picture is null";
    if (actual.getFormat() != expected.getFormat() || actual.getBounds() != expected.getBounds())
        return "format or size differs";

    const auto hadAlpha = [](const juce::Image& image)
    { return image.getProperties()->getWithDefault("originalImageHadAlpha", "unset"); };
    if (hadAlpha(actual) != hadAlpha(expected))
        return "originalImageHadAlpha differs";

    const juce::Image::BitmapData a(actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData e(expected, juce::Image::BitmapData::readOnly);
    const auto lineBytes = static_cast<size_t>(expected.getWidth() * e.pixelStride);
    for (int y = 0; y < expected.getHeight(); ++y)
        if (std::memcmp(a.getLinePointer(y), e.getLinePointer(y), lineBytes) != 0)
            return "line " + std::to_string(y) + " differs";
    return {};
}
} // namespace oxbloom::test
