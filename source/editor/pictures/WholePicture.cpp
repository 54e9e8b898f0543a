// Whole pictures: which way a picture goes, the plain PNG reader on libdeflate, and JUCE's
// loaders for the rest.
#include "editor/pictures/WholePicture.h"

#include "editor/pictures/PngChunks.h"
#include "editor/pictures/PngRows.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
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
// header and the end chunk, no transparency chunk and no critical chunk besides those. The walk
// leaves the ancillary chunks' checksums unread: a damaged one is skipped, as libpng skips it.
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
// every chunk's CRC already guards the compressed bytes.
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

// The header's fields as libpng checks them before it reads any further.
struct HeaderFields
{
    uint32 width, height;
    uint8 bitDepth, colourType, compression, filter, interlace;

    bool isValid() const
    {
        const auto depthIs = [this](std::initializer_list<int> depths)
        { return std::find(depths.begin(), depths.end(), bitDepth) != depths.end(); };
        const bool depthFits = colourType == 0   ? depthIs({ 1, 2, 4, 8, 16 })
                               : colourType == 3 ? depthIs({ 1, 2, 4, 8 })
                               : colourType == 2 || colourType == 4 || colourType == 6
                                   ? depthIs({ 8, 16 })
                                   : false;
        return depthFits && width > 0 && width <= png::libpngMaxSide && height > 0
               && height <= png::libpngMaxSide && compression == 0 && filter == 0 && interlace <= 1;
    }

    // 8-bit RGB without a transparent colour, or RGBA, not interlaced, within the plain limits:
    // readPlainPng reads such a picture, or it is damaged.
    bool isPlain(bool transparentColour) const
    {
        const auto pixels = uint64{ width } * height;
        return bitDepth == 8 && interlace == 0
               && (colourType == 6 || (colourType == 2 && !transparentColour))
               && width <= png::plainMaxWidth && pixels <= png::plainMaxPixels;
    }
};

// JUCE's loader takes anything whose bytes 1 to 3 read "PNG" for a PNG.
bool looksLikePng(const void* data, size_t size)
{
    return size >= 4 && std::memcmp(static_cast<const char*>(data) + 1, "PNG", 3) == 0;
}
} // namespace

PngKind pngKind(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8*>(data);
    if (size < sizeof(png::pngSignature)
        || std::memcmp(bytes, png::pngSignature, sizeof(png::pngSignature)) != 0)
        return PngKind::unreadable;

    png::ChunkWalk chunks(bytes, size, png::criticalButImageData);
    const auto first = chunks.next();
    if (!first || !first->is("IHDR") || first->length != 13)
        return PngKind::unreadable;
    const auto* d = first->data;
    const HeaderFields header{
        png::bigEndian(d), png::bigEndian(d + 4), d[8], d[9], d[10], d[11], d[12]
    };
    if (!header.isValid())
        return PngKind::unreadable;

    // Up to the first image data chunk, every chunk whole and within libpng's limit, each critical
    // one with the right checksum; no critical chunk but one palette of a size the picture allows
    // (a palette picture needs it); a transparent colour noted as libpng notes it, and an
    // ancillary chunk with a wrong checksum skipped, as libpng skips it.
    bool palette = false, transparentColour = false;
    while (const auto chunk = chunks.next())
    {
        if (chunk->length > png::libpngChunkLimit)
            return PngKind::unreadable;
        if (chunk->is("IDAT"))
        {
            if (header.colourType == 3 && !palette)
                return PngKind::unreadable;
            return header.isPlain(transparentColour) ? PngKind::plain : PngKind::other;
        }
        if (chunk->is("PLTE"))
        {
            const auto entries = chunk->length / 3;
            const auto most = header.colourType == 3 ? 1u << header.bitDepth : 256u;
            if (palette || (header.colourType & 2) == 0 || chunk->length % 3 != 0 || entries == 0
                || entries > most)
                return PngKind::unreadable;
            palette = true;
        }
        else if (chunk->isCritical())
        {
            return PngKind::unreadable;
        }
        else if (chunk->is("tRNS") && header.colourType == 2 && !transparentColour
                 && chunk->hasRightChecksum())
        {
            if (chunk->length != 6)
                return PngKind::unreadable;
            transparentColour = true;
        }
    }
    return PngKind::unreadable;
}

juce::Image newPicture(bool hasAlpha, int width, int height)
{
    auto image = allocatePicture(hasAlpha, width, height);
    image.getProperties()->set("originalImageHadAlpha", hasAlpha);
    return image;
}

juce::Image decodePicture(const void* data, size_t size)
{
    if (!looksLikePng(data, size))
        return juce::ImageFileFormat::loadFrom(data, size);

    switch (pngKind(data, size))
    {
    case PngKind::plain:
        return readPlainPng(data, size).value_or(juce::Image());
    case PngKind::other:
        return juce::ImageFileFormat::loadFrom(data, size);
    case PngKind::unreadable:
        break;
    }
    return {};
}

std::optional<juce::Image> readPlainPng(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8*>(data);
    if (size < sizeof(png::pngSignature)
        || std::memcmp(bytes, png::pngSignature, sizeof(png::pngSignature)) != 0)
        return std::nullopt;

    png::ChunkWalk chunks(bytes, size, png::criticalOnly);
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
