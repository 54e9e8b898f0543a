// Fetching the embedded pictures through JUCE's image cache, and warming the cache for the
// first editor of a process by decoding the large pictures side by side.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace oxbloom
{
struct EmbeddedPicture
{
    const char* data;
    int size;
};

// The decoded picture, shared through the image cache (decoded once per process).
juce::Image cachedPicture(EmbeddedPicture picture);

// Decodes the pictures the cache does not hold yet, one per thread, and adds them to the cache
// from the calling thread, which must be the message thread.
void preloadPictures(std::initializer_list<EmbeddedPicture> pictures);
} // namespace oxbloom
