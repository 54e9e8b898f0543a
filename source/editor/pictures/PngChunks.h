// The chunks of a PNG as the editor's two PNG readers (the whole picture and the film strip)
// walk them: the signature, each chunk checked against its checksum, the header of a plain
// picture and the limits of what counts as plain.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace oxbloom::png
{
using juce::uint32;
using juce::uint64;
using juce::uint8;

inline constexpr uint8 pngSignature[8] = { 137, 80, 78, 71, 13, 10, 26, 10 };
// libpng's defaults, which JUCE's loader reads with, refuse wider or taller pictures and longer
// chunks other than image data; the readers here refuse longer image data chunks too.
inline constexpr uint32 libpngMaxSide = 1000000;
inline constexpr uint32 libpngChunkLimit = 8000000;
// Limits of what counts as plain: wider or larger pictures go to JUCE's loader.
inline constexpr uint32 plainMaxWidth = 0x4000;
inline constexpr uint64 plainMaxPixels = uint64{ 1 } << 26;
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

// Which chunks' checksums a walk checks. A reader that reads image data piece by piece can leave
// the IDAT chunks' checksums to itself: it then reads each only when it needs that chunk's data,
// and nothing else of the chunk but its header. A reader that skips the ancillary chunks can
// skip their checksums too, as libpng skips a damaged ancillary chunk and reads on.
struct Checksums
{
    bool imageData = true;
    bool ancillary = true;
};
inline constexpr Checksums everyChecksum{ true, true };
inline constexpr Checksums allButImageData{ false, true };
inline constexpr Checksums criticalOnly{ true, false };
inline constexpr Checksums criticalButImageData{ false, false };

// Walks the chunks after the signature; each one it gives fits in the data, has a name of
// letters and, unless `checked` leaves it out, the right checksum.
class ChunkWalk
{
public:
    // Starts at `from`, the offset of a chunk's length field (by default the first chunk's).
    ChunkWalk(const uint8* begin, size_t size, Checksums checked = everyChecksum,
              size_t from = sizeof(pngSignature))
        : data(begin)
        , end(size)
        , checksums(checked)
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
    Checksums checksums;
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

// The header of a plain picture (8-bit RGB or RGBA, not interlaced, within the limits above), or
// nothing for any other header chunk.
inline std::optional<ImageHeader> readHeader(const Chunk& chunk)
{
    if (!chunk.is("IHDR") || chunk.length != 13)
        return std::nullopt;

    const auto* d = chunk.data;
    ImageHeader header{ bigEndian(d), bigEndian(d + 4), d[9] == 6 };
    const bool rgbOrRgba = d[9] == 2 || d[9] == 6;
    const bool plainCoding = d[8] == 8 && d[10] == 0 && d[11] == 0 && d[12] == 0;
    const auto pixels = uint64{ header.width } * header.height;
    if (!rgbOrRgba || !plainCoding || header.width == 0 || header.width > plainMaxWidth
        || header.height == 0 || header.height > libpngMaxSide || pixels > plainMaxPixels)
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
} // namespace oxbloom::png
