// The pieces of PNG decoding the editor's two PNG readers share: walking the chunks, the
// header of a plain picture, undoing the row filters and storing rows as JUCE's pixels.
#pragma once

#include "editor/PlainPngReader.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace oxbloom::png
{
using juce::uint32;
using juce::uint64;
using juce::uint8;

inline constexpr uint8 pngSignature[8] = { 137, 80, 78, 71, 13, 10, 26, 10 };
// libpng's defaults refuse taller pictures, and longer chunks other than image data the picture
// needs; this reader leaves every longer chunk to libpng.
inline constexpr uint32 libpngMaxHeight = 1000000;
inline constexpr uint32 libpngChunkLimit = 8000000;
// Deflate cannot expand data by more than this: more inflated data than that many times the
// compressed bytes cannot be in the file, so its picture is not allocated.
inline constexpr size_t deflateMaxRatio = 1032;

inline uint32 bigEndian(const uint8* bytes)
{
    return (uint32{ bytes[0] } << 24) | (uint32{ bytes[1] } << 16) | (uint32{ bytes[2] } << 8)
           | uint32{ bytes[3] };
}

inline bool isLetter(uint8 c)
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
    bool hasRightChecksum() const;
};

// Walks the chunks after the signature; each one it gives fits in the data, has a name of
// letters and the right checksum. A reader that reads image data piece by piece can leave the
// IDAT chunks' checksums to itself (checkImageData false): it then reads each only when it
// needs that chunk's data, and nothing else of the chunk but its header.
class ChunkWalk
{
public:
    // Starts at `from`, the offset of a chunk's length field (by default the first chunk's).
    ChunkWalk(const uint8* begin, size_t size, bool checkImageDataToo = true,
              size_t from = sizeof(pngSignature))
        : data(begin)
        , end(size)
        , checkImageData(checkImageDataToo)
        , position(std::min(from, size))
    {
    }

    // The next chunk, or nothing at the end or at a chunk that is damaged or does not fit.
    std::optional<Chunk> next();

    size_t remaining() const { return end - position; }
    // Where the next chunk's length field is.
    size_t offset() const { return position; }

private:
    const uint8* data;
    size_t end;
    bool checkImageData;
    size_t position;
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

inline std::optional<ImageHeader> readHeader(const Chunk& chunk)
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

// Whether a zlib stream's first two bytes announce deflate, a window of at most 32 KB, a valid
// check and no preset dictionary.
inline bool isZlibHeader(uint8 cmf, uint8 flg)
{
    return (cmf & 0x0f) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0
           && (flg & 0x20) == 0;
}

inline uint8 paethPredictor(int left, int up, int upLeft)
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
inline bool unfilterRow(uint8 filter, const uint8* in, uint8* out, const uint8* prior, size_t n)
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
inline void storeRow(const uint8* rgba, juce::PixelARGB* out, uint32 width)
{
    for (uint32 x = 0; x < width; ++x, rgba += 4)
    {
        out[x].setARGB(rgba[3], rgba[0], rgba[1], rgba[2]);
        out[x].premultiply();
    }
}

inline void storeRow(const uint8* rgb, juce::PixelRGB* out, uint32 width)
{
    for (uint32 x = 0; x < width; ++x, rgb += 3)
        out[x].setARGB(0xff, rgb[0], rgb[1], rgb[2]);
}

// Undoes the filters of `rows` inflated rows at `filtered` (each led by its filter byte, the
// first with no row above it) and stores each as JUCE's pixels at `lineOf(y)`, row by row: row y
// is read before line y is written, so the rows may sit at the end of the lines' own memory.
// False at a row with an unknown filter.
template <typename Pixel, size_t bpp, typename LineOf>
bool unfilterRows(const uint8* filtered, size_t rows, uint32 width, LineOf lineOf)
{
    const auto rowBytes = size_t{ width } * bpp;
    std::vector<uint8> buffer(3 * rowBytes, 0); // two rows in turn, and zeros above the first
    const uint8* prior = buffer.data() + 2 * rowBytes;
    for (size_t y = 0; y < rows; ++y)
    {
        const auto* line = filtered + (rowBytes + 1) * y;
        auto* row = buffer.data() + (y % 2) * rowBytes;
        if (!unfilterRow<bpp>(line[0], line + 1, row, prior, rowBytes))
            return false;
        storeRow(row, reinterpret_cast<Pixel*>(lineOf(y)), width);
        prior = row;
    }
    return true;
}

} // namespace oxbloom::png
