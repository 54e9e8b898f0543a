// The image cache's keys, and opening or decoding a picture the cache lacks.
#include "editor/pictures/PictureCache.h"

#include "editor/pictures/FilmStripPixelData.h"
#include "editor/pictures/WholePicture.h"

namespace oxbloom
{
namespace
{
// The key juce::ImageCache::getFromMemory files a picture under.
juce::int64 cacheKey(EmbeddedPicture picture)
{
    return static_cast<juce::int64>(reinterpret_cast<juce::pointer_sized_int>(picture.data));
}
} // namespace

juce::Image findCachedPicture(EmbeddedPicture picture)
{
    return juce::ImageCache::getFromHashCode(cacheKey(picture));
}

void addCachedPicture(EmbeddedPicture picture, const juce::Image& image)
{
    juce::ImageCache::addImageToCache(image, cacheKey(picture));
}

juce::Image cachedPicture(EmbeddedPicture picture)
{
    auto image = findCachedPicture(picture);
    if (image.isNull())
    {
        const auto size = static_cast<size_t>(picture.size);
        if (auto strip = openFilmStrip(picture.data, size))
            image = *strip;
        else
            image = decodePicture(picture.data, size);
        addCachedPicture(picture, image);
    }
    return image;
}
} // namespace oxbloom
