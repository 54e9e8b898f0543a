// Film strips written as PNGs whose frames can be inflated one at a time (the layout is in
// FilmStripFormat.h): the editor then holds only the frames it shows.
#include "editor/pictures/FilmStripWriter.h"

#include "editor/pictures/FilmStripFormat.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace oxbloom
{
namespace
{
using Bytes = std::vector<juce::uint8>;

// Most significant byte first, as PNG stores its integers: 258 becomes 0, 0, 1, 2.
void appendBigEndian(Bytes& out, juce::uint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<juce::uint8>(value >> shift));
}

// Builds the whole chunk in memory, then hands it to the stream in one write. The 12 bytes beyond
// the data are the length, the type and the checksum, four each.
bool writeChunk(juce::OutputStream& out, const char* type, const Bytes& data)
{
    Bytes chunk;
    chunk.reserve(data.size() + 12);
    appendBigEndian(chunk, static_cast<juce::uint32>(data.size()));
    for (int i = 0; i < 4; ++i)
        chunk.push_back(static_cast<juce::uint8>(type[i]));
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length, so it starts four bytes in.
    // Chunk::hasRightChecksum reads it back the same way.
    const auto crc = crc32(0, chunk.data() + 4, static_cast<uInt>(data.size() + 4));
    appendBigEndian(chunk, static_cast<juce::uint32>(crc));
    return out.write(chunk.data(), chunk.size());
}

// One row in PNG's byte order, converted as JUCE's PNG writer converts it, so that every reader
// decodes the same pixels as from the pictures JUCE wrote before.
void pngRow(const juce::Image::BitmapData& pixels, int y, bool hasAlpha, juce::uint8* out)
{
    for (int x = 0; x < pixels.width; ++x)
    {
        const auto* src = pixels.getPixelPointer(x, y);
        if (hasAlpha)
        {
            // A copy, so that undoing the premultiplication leaves the strip's own pixels alone.
            // PNG stores colours not multiplied by alpha.
            auto p = *reinterpret_cast<const juce::PixelARGB*>(src);
            p.unpremultiply();
            *out++ = p.getRed();
            *out++ = p.getGreen();
            *out++ = p.getBlue();
            *out++ = p.getAlpha();
        }
        else
        {
            const auto* p = reinterpret_cast<const juce::PixelRGB*>(src);
            *out++ = p->getRed();
            *out++ = p->getGreen();
            *out++ = p->getBlue();
        }
    }
}

// The estimate is left + up - upLeft, and each distance is written with the estimate cancelled
// out. With left 10, up 20 and upLeft 12 the estimate is 18, the distances are 8, 2 and 6, and up
// is chosen.
int paeth(int left, int up, int upLeft)
{
    const int toLeft = std::abs(up - upLeft), toUp = std::abs(left - upLeft),
              toUpLeft = std::abs(left + up - 2 * upLeft);
    // Ties go to left, then up, then upLeft. paethPredictor in PngRows.h breaks them in the same
    // order; if the two differed, rows would decode to other pixels.
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// The row filtered with `filter` (filter byte first); `prior` is the row above, null for none.
Bytes filterRow(int filter, const Bytes& row, const juce::uint8* prior, size_t bpp)
{
    Bytes out(row.size() + 1);
    out[0] = static_cast<juce::uint8>(filter);
    for (size_t i = 0; i < row.size(); ++i)
    {
        // Neighbours outside the row or above the first row count as zero, as the reader assumes
        // when it undoes the filter.
        const int left = i >= bpp ? row[i - bpp] : 0;
        const int up = prior != nullptr ? prior[i] : 0;
        const int upLeft = prior != nullptr && i >= bpp ? prior[i - bpp] : 0;
        const int predicted = filter == 1   ? left
                              : filter == 2 ? up
                              : filter == 3 ? (left + up) / 2
                              : filter == 4 ? paeth(left, up, upLeft)
                                            : 0;
        // The difference wraps modulo 256: 5 predicted as 10 is stored as 251, and the reader's
        // 251 + 10 wraps back to 5.
        out[i + 1] = static_cast<juce::uint8>(row[i] - predicted);
    }
    return out;
}

// libpng's choice: the filter whose bytes, read as signed, sum to the least magnitude. A frame's
// first row has no row above to predict from.
Bytes bestFilteredRow(const Bytes& row, const juce::uint8* prior, size_t bpp)
{
    Bytes best;
    long bestSum = -1;
    // Without a row above, only filters 0 (none) and 1 (left) are tried. A tie keeps the lower
    // filter number, since a later sum must be strictly smaller.
    for (int filter = 0; filter < (prior != nullptr ? 5 : 2); ++filter)
    {
        auto candidate = filterRow(filter, row, prior, bpp);
        long sum = 0;
        // Skips the filter byte. A stored 251 reads as -5 and adds 5.
        for (size_t i = 1; i < candidate.size(); ++i)
            sum += std::abs(static_cast<int>(static_cast<juce::int8>(candidate[i])));
        if (bestSum < 0 || sum < bestSum)
        {
            bestSum = sum;
            best = std::move(candidate);
        }
    }
    return best;
}

// One zlib stream that runs through all frames of a strip; check `valid` before the first add().
class Deflater
{
public:
    Deflater()
    {
        valid = deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY)
                == Z_OK;
    }
    ~Deflater() { deflateEnd(&stream); }

    // Appends the compressed form of `data` to `out`, ending with `flush`.
    bool add(const Bytes& data, int flush, Bytes& out)
    {
        stream.next_in = const_cast<Bytef*>(data.data());
        stream.avail_in = static_cast<uInt>(data.size());
        std::array<juce::uint8, 65536> buffer;
        int result = Z_OK;
        // A full buffer may mean that more output is waiting, so the loop ends only when deflate
        // leaves room. By then it has also taken all the input.
        do
        {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            result = deflate(&stream, flush);
            if (result == Z_STREAM_ERROR)
                return false;
            out.insert(out.end(), buffer.data(), buffer.data() + buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        return flush != Z_FINISH || result == Z_STREAM_END;
    }

    bool valid = false;

private:
    z_stream stream{};

    JUCE_DECLARE_NON_COPYABLE(Deflater)
};
} // namespace

bool writeFilmStripPng(const juce::Image& strip, int frameCount, juce::OutputStream& out)
{
    const auto width = strip.getWidth(), height = strip.getHeight();
    // The order matters: frameCount is known to be positive before it divides.
    if (frameCount < 1 || height % frameCount != 0 || width < 1)
        return false;

    const auto rowsPerFrame = height / frameCount;
    const bool hasAlpha = strip.hasAlphaChannel();
    const size_t bpp = hasAlpha ? 4 : 3;
    const juce::Image::BitmapData pixels(strip, juce::Image::BitmapData::readOnly);

    Deflater deflater;
    if (!deflater.valid)
        return false;

    // Each frame's compressed bytes become one IDAT chunk: the first also holds the zlib header,
    // the last the trailer.
    std::vector<Bytes> frames(static_cast<size_t>(frameCount));
    // The index holds the frame count, the rows per frame, then one start offset for each frame.
    Bytes index;
    appendBigEndian(index, static_cast<juce::uint32>(frameCount));
    appendBigEndian(index, static_cast<juce::uint32>(rowsPerFrame));
    size_t streamOffset = 0;
    Bytes row(static_cast<size_t>(width) * bpp), prior(row.size());
    for (int frame = 0; frame < frameCount; ++frame)
    {
        auto& compressed = frames[static_cast<size_t>(frame)];
        for (int r = 0; r < rowsPerFrame; ++r)
        {
            pngRow(pixels, frame * rowsPerFrame + r, hasAlpha, row.data());
            const auto filtered = bestFilteredRow(row, r == 0 ? nullptr : prior.data(), bpp);
            const bool last = r == rowsPerFrame - 1;
            // A full flush ends the frame on a byte boundary and makes deflate forget earlier
            // data, so the next frame can be inflated without this one. It also pushes out all
            // pending bytes, so `compressed` holds exactly this frame's share.
            const int flush = !last                     ? Z_NO_FLUSH
                              : frame == frameCount - 1 ? Z_FINISH
                                                        : Z_FULL_FLUSH;
            if (!deflater.add(filtered, flush, compressed))
                return false;
            // The unfiltered row becomes the row above for the next one; pngRow then overwrites
            // the old buffer completely.
            prior.swap(row);
        }
        // Offsets count bytes of the joined zlib stream, without chunk framing. If the first two
        // frames take 500 and 300 bytes, the index gets zlibHeaderBytes, 500 and 800.
        const auto frameStart = frame == 0 ? size_t{ filmstrip::zlibHeaderBytes } : streamOffset;
        appendBigEndian(index, static_cast<juce::uint32>(frameStart));
        streamOffset += compressed.size();
    }

    static constexpr juce::uint8 signature[] = { 137, 80, 78, 71, 13, 10, 26, 10 };
    Bytes header;
    appendBigEndian(header, static_cast<juce::uint32>(width));
    appendBigEndian(header, static_cast<juce::uint32>(height));
    // Eight bits per channel, colour type 6 (RGBA) or 2 (RGB), then the standard compression and
    // filter methods and no interlacing: a header that readHeader can accept.
    header.insert(header.end(), { 8, static_cast<juce::uint8>(hasAlpha ? 6 : 2), 0, 0, 0 });

    // Nothing reaches the stream until every frame is compressed. The index goes before the image
    // data because IDAT chunks must follow each other without a break.
    if (!out.write(signature, sizeof(signature)) || !writeChunk(out, "IHDR", header)
        || !writeChunk(out, filmstrip::indexChunkType, index))
        return false;
    for (const auto& compressed : frames)
        if (!writeChunk(out, "IDAT", compressed))
            return false;
    return writeChunk(out, "IEND", {});
}
} // namespace oxbloom
