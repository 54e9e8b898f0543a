/*
 * Keeps decoded pictures in JUCE's shared image cache, keyed by the address of their embedded
 * data. cachedPicture decodes on a miss, while preloadPictures fills several misses in parallel
 * beforehand so that later calls find them ready. The cache drops images that go unused, so either
 * may decode a picture again.
 */
#include "editor/PictureCache.h"

#include "editor/PictureDecoder.h"

#include <future>
#include <vector>

namespace oxbloom
{
namespace
{
// The key juce::ImageCache::getFromMemory files a picture under.
juce::int64 cacheKey(EmbeddedPicture picture)
{
    // The size plays no part in the key, so the data must stay at one address.
    return static_cast<juce::int64>(reinterpret_cast<juce::pointer_sized_int>(picture.data));
}

juce::Image decode(EmbeddedPicture picture)
{
    return decodePicture(picture.data, static_cast<size_t>(picture.size));
}
} // namespace

juce::Image cachedPicture(EmbeddedPicture picture)
{
    auto image = juce::ImageCache::getFromHashCode(cacheKey(picture));
    if (image.isNull())
    {
        image = decode(picture);
        juce::ImageCache::addImageToCache(image, cacheKey(picture));
    }
    return image;
}

void preloadPictures(std::initializer_list<EmbeddedPicture> pictures)
{
    std::vector<EmbeddedPicture> missing;
    for (const auto& picture : pictures)
        if (juce::ImageCache::getFromHashCode(cacheKey(picture)).isNull())
            missing.push_back(picture);

    if (missing.empty())
        return;

    // Decoding is the only work off this thread; the cache itself is touched only here.
    std::vector<std::future<juce::Image>> others;
    // Starts at 1 because this thread decodes the first picture itself; the tasks are launched
    // before that so they overlap. Each takes its picture by value.
    for (size_t i = 1; i < missing.size(); ++i)
        others.push_back(std::async(std::launch::async, decode, missing[i]));

    juce::ImageCache::addImageToCache(decode(missing.front()), cacheKey(missing.front()));
    // Result i − 1 belongs to picture i. get() waits for its task, so all the decoding is over on
    // return.
    for (size_t i = 1; i < missing.size(); ++i)
        juce::ImageCache::addImageToCache(others[i - 1].get(), cacheKey(missing[i]));
}
} // namespace oxbloom
