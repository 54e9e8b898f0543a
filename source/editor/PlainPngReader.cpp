#include "editor/PlainPngReader.h"

#include "editor/PngParts.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#if JUCE_LINUX
#include <sys/mman.h>
#endif

namespace oxbloom
{
namespace
{
using juce::uint32;
using juce::uint64;
using juce::uint8;

// The concatenated image data of a well-formed plain PNG: one run of IDAT chunks between the
// header and the end chunk, no transparency chunk and no critical chunk besides those.
std::optional<std::vector<uint8>> readImageData(png::ChunkWalk& chunks)
{
    // At most the whole file, reserved once: growing it would fault fresh memory in repeatedly.
    std::vector<uint8> compressed;
    compressed.reserve(chunks.remaining());
    enum class Stage
    {
        beforeData,
        inData,
        afterData
    } stage = Stage::beforeData;

    while (auto chunk = chunks.next())
    {
        if (chunk->is("IEND"))
        {
            if (stage == Stage::beforeData || chunk->length != 0)
                return std::nullopt;
            return compressed;
        }

        if (chunk->is("IDAT"))
        {
            if (stage == Stage::afterData || chunk->length > png::libpngChunkLimit)
                return std::nullopt;
            stage = Stage::inData;
            compressed.insert(compressed.end(), chunk->data, chunk->data + chunk->length);
            continue;
        }

        if (chunk->isCritical() || chunk->is("tRNS") || chunk->length > png::libpngChunkLimit)
            return std::nullopt;
        if (stage == Stage::inData)
            stage = Stage::afterData;
    }
    return std::nullopt;
}

// Inflates the zlib stream into exactly `size` bytes. The stream's Adler-32 is not checked:
// every chunk's CRC already guards the compressed bytes, as the libpng reading does.
bool inflateExactly(const std::vector<uint8>& zlibStream, uint8* out, size_t size)
{
    // zlib's header: deflate, a window of at most 32 KB, a valid check, no preset dictionary;
    // then at least the four bytes of the trailer after the deflate data.
    if (zlibStream.size() < 2)
        return false;
    if (!png::isZlibHeader(zlibStream[0], zlibStream[1]))
        return false;

    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (inflater == nullptr)
        return false;

    size_t consumed = 0, produced = 0;
    const auto result =
        libdeflate_deflate_decompress_ex(inflater.get(), zlibStream.data() + 2,
                                         zlibStream.size() - 2, out, size, &consumed, &produced);
    return result == LIBDEFLATE_SUCCESS && produced == size
           && zlibStream.size() - 2 - consumed >= 4;
}

// Large pictures are written once, front to back: asking for huge pages halves the cost of
// faulting their memory in, and the software renderer reads them with fewer TLB misses.
void adviseHugePages([[maybe_unused]] uint8* data, [[maybe_unused]] size_t size)
{
#if JUCE_LINUX && defined(MADV_HUGEPAGE)
    constexpr size_t hugePage = 2 * 1024 * 1024;
    const auto begin = (reinterpret_cast<size_t>(data) + hugePage - 1) & ~(hugePage - 1);
    const auto end = (reinterpret_cast<size_t>(data) + size) & ~(hugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

juce::Image allocatePicture(bool hasAlpha, int width, int height)
{
    juce::Image image(hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    adviseHugePages(pixels.data, pixels.size);
    return image;
}

// The inflated rows are each a filter byte longer than the picture's, so the picture's memory is
// allocated a few rows taller and the inflated data is put at its end. Row by row, the data is
// unfiltered into a small buffer and stored into place; each row stored ends before the data
// still to be read begins. No second full-size buffer is faulted in.
template <typename Pixel, size_t bpp>
std::optional<juce::Image> decodeInPlace(const std::vector<uint8>& compressed,
                                         const png::ImageHeader& header)
{
    const auto rowBytes = header.rowBytes();
    const auto filteredSize = header.filteredBytes();
    const auto lineStride = (bpp * header.width + 3) & ~size_t{ 3 };
    const auto allocatedHeight =
        std::max(size_t{ header.height }, (filteredSize + lineStride - 1) / lineStride);
    if (allocatedHeight > 0x7fffffff)
        return std::nullopt;

    auto whole = allocatePicture(bpp == 4, static_cast<int>(header.width),
                                 static_cast<int>(allocatedHeight));
    {
        const juce::Image::BitmapData pixels(whole, juce::Image::BitmapData::readWrite);
        if (pixels.pixelStride != static_cast<int>(sizeof(Pixel))
            || pixels.lineStride < static_cast<int>(rowBytes) || pixels.size < filteredSize)
            return std::nullopt;

        auto* filtered = pixels.data + (pixels.size - filteredSize);
        if (!inflateExactly(compressed, filtered, filteredSize))
            return std::nullopt;

        if (!png::unfilterRows<Pixel, bpp>(filtered, header.height, header.width,
                                           [&](size_t y)
                                           { return pixels.getLinePointer(static_cast<int>(y)); }))
            return std::nullopt;
    }

    auto image =
        whole.getClippedImage({ static_cast<int>(header.width), static_cast<int>(header.height) });
    image.getProperties()->set("originalImageHadAlpha", bpp == 4);
    return image;
}
} // namespace

juce::Image newPicture(bool hasAlpha, int width, int height)
{
    auto image = allocatePicture(hasAlpha, width, height);
    image.getProperties()->set("originalImageHadAlpha", hasAlpha);
    return image;
}

std::optional<juce::Image> readPlainPng(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8*>(data);
    if (size < sizeof(png::pngSignature)
        || std::memcmp(bytes, png::pngSignature, sizeof(png::pngSignature)) != 0)
        return std::nullopt;

    png::ChunkWalk chunks(bytes, size);
    const auto first = chunks.next();
    const auto header = first ? png::readHeader(*first) : std::nullopt;
    if (!header)
        return std::nullopt;

    const auto compressed = readImageData(chunks);
    if (!compressed || header->filteredBytes() / png::deflateMaxRatio > compressed->size())
        return std::nullopt;

    if (header->hasAlpha)
        return decodeInPlace<juce::PixelARGB, 4>(*compressed, *header);
    return decodeInPlace<juce::PixelRGB, 3>(*compressed, *header);
}
} // namespace oxbloom
