#include "editor/PlainPngReader.h"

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

constexpr uint8 pngSignature[8] = { 137, 80, 78, 71, 13, 10, 26, 10 };
// libpng's defaults refuse taller pictures, and longer chunks other than image data the picture
// needs; this reader leaves every longer chunk to libpng.
constexpr uint32 libpngMaxHeight = 1000000;
constexpr uint32 libpngChunkLimit = 8000000;
// Deflate cannot expand data by more than this: more inflated data than that many times the
// compressed bytes cannot be in the file, so its picture is not allocated.
constexpr size_t deflateMaxRatio = 1032;

uint32 bigEndian(const uint8* bytes)
{
    return (uint32{ bytes[0] } << 24) | (uint32{ bytes[1] } << 16) | (uint32{ bytes[2] } << 8)
           | uint32{ bytes[3] };
}

bool isLetter(uint8 c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct Chunk
{
    const uint8* type;
    const uint8* data;
    uint32 length;

    bool is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
    bool isCritical() const { return (type[0] & 0x20) == 0; }
};

// Walks the chunks after the signature; each one it gives fits in the data, has a name of
// letters and the right checksum.
class ChunkWalk
{
public:
    ChunkWalk(const uint8* begin, size_t size)
        : data(begin)
        , end(size)
    {
    }

    std::optional<Chunk> next()
    {
        if (end - position < 12)
            return std::nullopt;

        const auto length = bigEndian(data + position);
        if (length > 0x7fffffffu || end - position - 12 < length)
            return std::nullopt;

        const Chunk chunk{ data + position + 4, data + position + 8, length };
        for (int i = 0; i < 4; ++i)
            if (!isLetter(chunk.type[i]))
                return std::nullopt;

        const auto crc = libdeflate_crc32(0, chunk.type, size_t{ length } + 4);
        if (crc != bigEndian(chunk.data + length))
            return std::nullopt;

        position += size_t{ length } + 12;
        return chunk;
    }

    size_t remaining() const { return end - position; }

private:
    const uint8* data;
    size_t end;
    size_t position = sizeof(pngSignature);
};

struct ImageHeader
{
    uint32 width = 0, height = 0;
    bool hasAlpha = false;

    size_t channels() const { return hasAlpha ? 4 : 3; }
    size_t rowBytes() const { return width * channels(); }
    // Inflated image data: each row with its filter byte in front.
    size_t filteredBytes() const { return (rowBytes() + 1) * height; }
};

std::optional<ImageHeader> readHeader(const Chunk& chunk)
{
    if (!chunk.is("IHDR") || chunk.length != 13)
        return std::nullopt;

    const auto* d = chunk.data;
    ImageHeader header{ bigEndian(d), bigEndian(d + 4), d[9] == 6 };
    const bool rgbOrRgba = d[9] == 2 || d[9] == 6;
    const bool plainCoding = d[8] == 8 && d[10] == 0 && d[11] == 0 && d[12] == 0;
    const auto pixels = uint64{ header.width } * header.height;
    if (!rgbOrRgba || !plainCoding || header.width == 0 || header.width > plainPngMaxWidth
        || header.height == 0 || header.height > libpngMaxHeight || pixels > plainPngMaxPixels)
        return std::nullopt;
    return header;
}

// The concatenated image data of a well-formed plain PNG: one run of IDAT chunks between the
// header and the end chunk, no transparency chunk and no critical chunk besides those.
std::optional<std::vector<uint8>> readImageData(ChunkWalk& chunks)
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
            if (stage == Stage::afterData || chunk->length > libpngChunkLimit)
                return std::nullopt;
            stage = Stage::inData;
            compressed.insert(compressed.end(), chunk->data, chunk->data + chunk->length);
            continue;
        }

        if (chunk->isCritical() || chunk->is("tRNS") || chunk->length > libpngChunkLimit)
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
    const auto cmf = zlibStream[0], flg = zlibStream[1];
    if ((cmf & 0x0f) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20) != 0)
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

uint8 paethPredictor(int left, int up, int upLeft)
{
    const int toLeft = std::abs(up - upLeft);
    const int toUp = std::abs(left - upLeft);
    const int toUpLeft = std::abs(left + up - 2 * upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return static_cast<uint8>(left);
    return static_cast<uint8>(toUp <= toUpLeft ? up : upLeft);
}

// Undoes one row's filter from `in` into `out`; `prior` is the row above, already unfiltered.
template <size_t bpp>
bool unfilterRow(uint8 filter, const uint8* in, uint8* out, const uint8* prior, size_t n)
{
    switch (filter)
    {
    case 0:
        std::memcpy(out, in, n);
        return true;
    case 1:
        std::memcpy(out, in, bpp);
        for (size_t i = bpp; i < n; ++i)
            out[i] = static_cast<uint8>(in[i] + out[i - bpp]);
        return true;
    case 2:
    {
        // Eight bytes at a time: add the low seven bits of each byte, then fix the top bits,
        // so no carry crosses from one byte into the next.
        constexpr uint64 low = 0x7f7f7f7f7f7f7f7full, high = ~low;
        size_t i = 0;
        for (; i + 8 <= n; i += 8)
        {
            uint64 a, b;
            std::memcpy(&a, in + i, 8);
            std::memcpy(&b, prior + i, 8);
            const uint64 sum = ((a & low) + (b & low)) ^ ((a ^ b) & high);
            std::memcpy(out + i, &sum, 8);
        }
        for (; i < n; ++i)
            out[i] = static_cast<uint8>(in[i] + prior[i]);
        return true;
    }
    case 3:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = static_cast<uint8>(in[i] + (prior[i] >> 1));
        for (size_t i = bpp; i < n; ++i)
            out[i] = static_cast<uint8>(in[i] + ((out[i - bpp] + prior[i]) >> 1));
        return true;
    case 4:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = static_cast<uint8>(in[i] + prior[i]);
        for (size_t i = bpp; i < n; ++i)
            out[i] =
                static_cast<uint8>(in[i] + paethPredictor(out[i - bpp], prior[i], prior[i - bpp]));
        return true;
    default:
        return false;
    }
}

// RGBA in PNG's order to JUCE's premultiplied ARGB, as JUCE's loader converts it.
void storeRow(const uint8* rgba, juce::PixelARGB* out, uint32 width)
{
    for (uint32 x = 0; x < width; ++x, rgba += 4)
    {
        out[x].setARGB(rgba[3], rgba[0], rgba[1], rgba[2]);
        out[x].premultiply();
    }
}

void storeRow(const uint8* rgb, juce::PixelRGB* out, uint32 width)
{
    for (uint32 x = 0; x < width; ++x, rgb += 3)
        out[x].setARGB(0xff, rgb[0], rgb[1], rgb[2]);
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
                                         const ImageHeader& header)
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

        std::vector<uint8> rows(2 * rowBytes, 0);
        std::vector<uint8> zeros(rowBytes, 0);
        const uint8* prior = zeros.data();
        for (uint32 y = 0; y < header.height; ++y)
        {
            if (y % rowsBetweenExitChecks == 0 && juce::Thread::currentThreadShouldExit())
                return juce::Image();

            const auto* line = filtered + (rowBytes + 1) * y;
            auto* row = rows.data() + (y % 2) * rowBytes;
            if (!unfilterRow<bpp>(line[0], line + 1, row, prior, rowBytes))
                return std::nullopt;
            storeRow(row, reinterpret_cast<Pixel*>(pixels.getLinePointer(static_cast<int>(y))),
                     header.width);
            prior = row;
        }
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
    if (size < sizeof(pngSignature) || std::memcmp(bytes, pngSignature, sizeof(pngSignature)) != 0)
        return std::nullopt;

    ChunkWalk chunks(bytes, size);
    const auto first = chunks.next();
    const auto header = first ? readHeader(*first) : std::nullopt;
    if (!header)
        return std::nullopt;

    const auto compressed = readImageData(chunks);
    if (!compressed || header->filteredBytes() / deflateMaxRatio > compressed->size())
        return std::nullopt;

    if (header->hasAlpha)
        return decodeInPlace<juce::PixelARGB, 4>(*compressed, *header);
    return decodeInPlace<juce::PixelRGB, 3>(*compressed, *header);
}
} // namespace oxbloom
