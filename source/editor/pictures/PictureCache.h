// The editor's way to its embedded pictures, through JUCE's image cache, where every editor of a
// process finds them. Nothing is decoded before an editor asks: a film strip with a frame index
// (FilmStripPixelData.h) is opened at once and inflates a frame when it is drawn; other pictures
// are decoded whole (WholePicture.h).
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace oxbloom
{
struct EmbeddedPicture
{
    const char* data;
    int size;
};

// The picture, shared through the image cache (opened or decoded here if the cache lacks it).
// Message thread.
juce::Image cachedPicture(EmbeddedPicture picture);

// The picture if the image cache holds it, else a null image. Message thread.
juce::Image findCachedPicture(EmbeddedPicture picture);

// Files a decoded picture in the image cache, under the key juce::ImageCache::getFromMemory
// uses for the same data. Message thread.
void addCachedPicture(EmbeddedPicture picture, const juce::Image& image);
} // namespace oxbloom
