// Opening a film strip from its frame index, inflating its frames as they are read, and the whole
// decode it falls back on.
#include "editor/pictures/FilmStripPixelData.h"

#include "editor/pictures/FilmStripFormat.h"
#include "editor/pictures/PngRows.h"
#include "editor/pictures/WholePicture.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>

namespace oxbloom
{
namespace
{
using png::uint32;
using png::uint64;
using png::uint8;

// Keeps what a Image::BitmapData points into alive until the bitmap data goes.
struct KeepAlive final : juce::Image::BitmapData::BitmapDataReleaser
{
    std::shared_ptr<const void> pixels;
    juce::Image image;
    std::unique_ptr<juce::Image::BitmapData::BitmapDataReleaser> inner;
};

// Larger frames are no film strip's: such a picture is decoded whole.
constexpr size_t maxFrameBytes = size_t{ 16 } << 20;

struct FileLayout
{
    png::ImageHeader header;
    std::optional<png::Chunk> index;
    size_t firstData = 0; // the first IDAT chunk's offset in the file
};

// The chunks before the image data, as the plain reader accepts them, with the index among
// them. The walk stops at the first IDAT chunk: the frames' chunks are found from the index, so
// opening a strip reads none of the image data.
std::optional<FileLayout> readLayout(const uint8* bytes, size_t size)
{
    if (size < sizeof(png::pngSignature)
        || std::memcmp(bytes, png::pngSignature, sizeof(png::pngSignature)) != 0)
        return std::nullopt;

    png::ChunkWalk chunks(bytes, size, png::allButImageData);
    const auto first = chunks.next();
    const auto header = first ? png::readHeader(*first) : std::nullopt;
    if (!header)
        return std::nullopt;

    FileLayout layout{ *header, std::nullopt, 0 };
    for (auto at = chunks.offset(); auto chunk = chunks.next(); at = chunks.offset())
    {
        if (chunk->is("IDAT"))
        {
            layout.firstData = at;
            return layout;
        }
        if (chunk->is(filmstrip::indexChunkType))
        {
            if (layout.index)
                return std::nullopt;
            layout.index = chunk;
        }
        if (chunk->isCritical() || chunk->is("tRNS") || chunk->length > png::libpngChunkLimit)
            return std::nullopt;
    }
    return std::nullopt;
}

// Where frame i's chunk is: one IDAT chunk a frame, the first also holding the zlib header. The
// chunk holds the stream from the frame's start (the stream's start, for the first), and each
// chunk before it adds 12 bytes of length, type and checksum.
struct FrameChunk
{
    uint64 at;          // its length field's offset in the file
    size_t streamBegin; // where its data begins in the zlib stream
};

FrameChunk frameChunk(size_t firstChunk, const std::vector<size_t>& frameStarts, size_t i)
{
    const auto streamBegin = i == 0 ? size_t{ 0 } : frameStarts[i];
    return { uint64{ firstChunk } + streamBegin + 12 * uint64{ i }, streamBegin };
}

// An IDAT chunk at `at` that fits in the file and in the plain reader's limits; its checksum
// checked only if asked.
std::optional<png::Chunk> dataChunkAt(const uint8* bytes, size_t size, uint64 at,
                                      bool checkChecksum)
{
    if (at > size)
        return std::nullopt;
    const auto checked = checkChecksum ? png::everyChecksum : png::allButImageData;
    auto chunk = png::ChunkWalk(bytes, size, checked, static_cast<size_t>(at)).next();
    if (!chunk || !chunk->is("IDAT") || chunk->length > png::libpngChunkLimit)
        return std::nullopt;
    return chunk;
}
} // namespace

std::optional<juce::Image> openFilmStrip(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8*>(data);
    const auto layout = readLayout(bytes, size);
    if (!layout || !layout->index)
        return std::nullopt;

    const auto& index = *layout->index;
    const auto& header = layout->header;
    if (index.length < filmstrip::indexHeaderBytes)
        return std::nullopt;
    const auto frames = png::bigEndian(index.data);
    const auto rowsPerFrame = png::bigEndian(index.data + 4);
    if (frames == 0 || rowsPerFrame == 0 || uint64{ frames } * rowsPerFrame != header.height
        || index.length != filmstrip::indexHeaderBytes + uint64{ frames } * 4)
        return std::nullopt;

    // Frames of a size worth reading apart (a frame is inflated beside its pixels: two buffers).
    const auto frameBytes = (header.rowBytes() + 1) * rowsPerFrame;
    if (frameBytes > maxFrameBytes)
        return std::nullopt;
    std::vector<size_t> starts;
    starts.reserve(frames);
    for (uint32 i = 0; i < frames; ++i)
        starts.push_back(png::bigEndian(index.data + filmstrip::indexHeaderBytes + 4 * i));
    if (starts.front() != filmstrip::zlibHeaderBytes)
        return std::nullopt;

    // One IDAT chunk a frame, the first holding the zlib header too: the last frame's chunk is
    // where the index puts it, holds the trailer, and IEND follows it.
    const auto firstChunk = dataChunkAt(bytes, size, layout->firstData, false);
    const auto last = frameChunk(layout->firstData, starts, starts.size() - 1);
    const auto lastChunk = dataChunkAt(bytes, size, last.at, false);
    if (!firstChunk || !lastChunk || firstChunk->length < filmstrip::zlibHeaderBytes
        || !png::isZlibHeader(firstChunk->data[0], firstChunk->data[1])
        || (frames > 1 && firstChunk->length != starts[1]))
        return std::nullopt;
    const auto end =
        png::ChunkWalk(bytes, size, png::everyChecksum, last.at + 12 + lastChunk->length).next();
    if (!end || !end->is("IEND") || end->length != 0)
        return std::nullopt;
    const auto streamSize = last.streamBegin + lastChunk->length;
    if (streamSize < filmstrip::zlibHeaderBytes + filmstrip::zlibTrailerBytes)
        return std::nullopt;

    // Frames starting in order after the header, each with at least as many compressed bytes
    // as deflate needs for its rows, the last before the trailer.
    const auto dataEnd = streamSize - filmstrip::zlibTrailerBytes;
    for (size_t i = 0; i < starts.size(); ++i)
    {
        const auto frameEnd = i + 1 < starts.size() ? starts[i + 1] : dataEnd;
        if (frameEnd <= starts[i] || frameEnd > dataEnd
            || frameBytes / png::deflateMaxRatio > frameEnd - starts[i])
            return std::nullopt;
    }

    juce::Image image(new FilmStripPixelData(bytes, size, header, static_cast<int>(rowsPerFrame),
                                             std::move(starts), layout->firstData, streamSize));
    image.getProperties()->set("originalImageHadAlpha", header.hasAlpha);
    return image;
}

FilmStripPixelData::FilmStripPixelData(const uint8* fileData, size_t size,
                                       const png::ImageHeader& imageHeader, int frameRows,
                                       std::vector<size_t> starts, size_t firstDataChunk,
                                       size_t dataSize)
    : juce::ImagePixelData(imageHeader.hasAlpha ? juce::Image::ARGB : juce::Image::RGB,
                           static_cast<int>(imageHeader.width),
                           static_cast<int>(imageHeader.height))
    , file(fileData)
    , fileSize(size)
    , header(imageHeader)
    , rowsPerFrame(frameRows)
    , pixelStride(imageHeader.hasAlpha ? 4 : 3)
    , lineStride((pixelStride * static_cast<int>(imageHeader.width) + 3) & ~3)
    , frameStarts(std::move(starts))
    , firstChunk(firstDataChunk)
    , streamSize(dataSize)
{
}

// The frame's rows, unfiltered and stored as JUCE's pixels; nothing if the frame's chunk is not
// where the index puts it or is damaged, or its data does not inflate on its own into exactly
// its rows (an index that does not match the data).
std::optional<std::vector<uint8>> FilmStripPixelData::inflateFrame(int index) const
{
    const auto i = static_cast<size_t>(index);
    const bool lastFrame = i + 1 == frameStarts.size();
    const auto place = frameChunk(firstChunk, frameStarts, i);
    const auto chunkEnd = lastFrame ? streamSize : frameStarts[i + 1];
    const auto chunk = dataChunkAt(file, fileSize, place.at, true);
    if (!chunk || chunk->length != chunkEnd - place.streamBegin)
        return std::nullopt;

    // The frame's compressed bytes, closed for libdeflate, which inflates whole deflate streams:
    // a frame before the last ends with the empty block of a full flush, and an empty final
    // block after it ends the stream there.
    const auto* begin = chunk->data + (frameStarts[i] - place.streamBegin);
    const auto* end = chunk->data + chunk->length - (lastFrame ? filmstrip::zlibTrailerBytes : 0);
    std::vector<uint8> compressed;
    compressed.reserve(static_cast<size_t>(end - begin) + 5);
    compressed.assign(begin, end);
    if (!lastFrame)
        compressed.insert(compressed.end(), { 0x01, 0x00, 0x00, 0xff, 0xff });

    const auto rowBytes = header.rowBytes();
    std::vector<uint8> filtered((rowBytes + 1) * static_cast<size_t>(rowsPerFrame));
    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    size_t consumed = 0, produced = 0;
    if (inflater == nullptr
        || libdeflate_deflate_decompress_ex(inflater.get(), compressed.data(), compressed.size(),
                                            filtered.data(), filtered.size(), &consumed, &produced)
               != LIBDEFLATE_SUCCESS
        || produced != filtered.size() || consumed != compressed.size())
        return std::nullopt;

    // The first row has no row above it in this frame: only None and Sub decode the same here.
    if (filtered[0] > 1)
        return std::nullopt;

    std::vector<uint8> pixels(static_cast<size_t>(lineStride) * static_cast<size_t>(rowsPerFrame));
    const auto lineOf = [&](size_t y)
    { return pixels.data() + static_cast<size_t>(lineStride) * y; };
    const auto rows = static_cast<size_t>(rowsPerFrame);
    const bool unfiltered =
        header.hasAlpha
            ? png::unfilterRows<juce::PixelARGB, 4>(filtered.data(), rows, header.width, lineOf)
            : png::unfilterRows<juce::PixelRGB, 3>(filtered.data(), rows, header.width, lineOf);
    if (!unfiltered)
        return std::nullopt;
    return pixels;
}

std::shared_ptr<const FilmStripPixelData::Frame> FilmStripPixelData::frameLocked(int index)
{
    const auto found = std::find_if(recent.begin(), recent.end(),
                                    [index](const auto& frame) { return frame->index == index; });
    if (found != recent.end())
    {
        std::rotate(found, found + 1, recent.end());
        return recent.back();
    }

    auto pixels = inflateFrame(index);
    if (!pixels)
        return nullptr;
    if (recent.size() == framesKept)
        recent.erase(recent.begin());
    recent.push_back(std::make_shared<const Frame>(Frame{ index, std::move(*pixels) }));
    return recent.back();
}

// The whole picture, decoded once a frame fails to inflate on its own or something writes to the
// pixels; from then on it serves every read. A picture that does not decode at all stays
// transparent (or black, without alpha).
juce::Image& FilmStripPixelData::wholeLocked()
{
    if (whole.isNull())
    {
        whole = decodePicture(file, fileSize);
        if (whole.isNull() || whole.getFormat() != pixelFormat || whole.getWidth() != width
            || whole.getHeight() != height)
            whole = juce::Image(pixelFormat, width, height, true, juce::SoftwareImageType());
        recent.clear();
    }
    return whole;
}

void FilmStripPixelData::serveFromWhole(juce::Image::BitmapData& bitmap, int x, int y,
                                        juce::Image::BitmapData::ReadWriteMode mode)
{
    auto keep = std::make_unique<KeepAlive>();
    keep->image = whole;
    whole.getPixelData()->initialiseBitmapData(bitmap, x, y, mode);
    keep->inner = std::move(bitmap.dataReleaser);
    bitmap.dataReleaser = std::move(keep);
}

void FilmStripPixelData::initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                                              juce::Image::BitmapData::ReadWriteMode mode)
{
    const std::scoped_lock guard(lock);
    bitmap.pixelFormat = pixelFormat;
    bitmap.pixelStride = pixelStride;
    bitmap.lineStride = lineStride;

    const bool writes = mode != juce::Image::BitmapData::readOnly;
    const auto rows = std::max(1, bitmap.height);
    const auto first = y / rowsPerFrame, last = (y + rows - 1) / rowsPerFrame;
    const auto column = static_cast<size_t>(x) * static_cast<size_t>(pixelStride);
    const auto stride = static_cast<size_t>(lineStride);

    if (whole.isNull() && !writes && first == last)
    {
        if (auto frame = frameLocked(first))
        {
            const auto offset = stride * static_cast<size_t>(y - first * rowsPerFrame) + column;
            bitmap.data = const_cast<uint8*>(frame->pixels.data()) + offset;
            bitmap.size = frame->pixels.size() - offset;
            auto keep = std::make_unique<KeepAlive>();
            keep->pixels = std::move(frame);
            bitmap.dataReleaser = std::move(keep);
            return;
        }
    }
    else if (whole.isNull() && !writes)
    {
        // Rows across frames (a read of the whole strip, say): a copy of those rows.
        auto copy = std::make_shared<std::vector<uint8>>(stride * static_cast<size_t>(rows));
        bool complete = true;
        for (int index = first; index <= last && complete; ++index)
        {
            const auto frame = frameLocked(index);
            complete = frame != nullptr;
            if (!complete)
                break;
            const auto from = std::max(y, index * rowsPerFrame);
            const auto to = std::min(y + rows, (index + 1) * rowsPerFrame);
            std::memcpy(copy->data() + stride * static_cast<size_t>(from - y),
                        frame->pixels.data()
                            + stride * static_cast<size_t>(from - index * rowsPerFrame),
                        stride * static_cast<size_t>(to - from));
        }
        if (complete)
        {
            bitmap.data = copy->data() + column;
            bitmap.size = copy->size() - column;
            auto keep = std::make_unique<KeepAlive>();
            keep->pixels = std::move(copy);
            bitmap.dataReleaser = std::move(keep);
            return;
        }
    }

    wholeLocked();
    serveFromWhole(bitmap, x, y, mode);
    if (writes)
        sendDataChangeMessage();
}

std::unique_ptr<juce::LowLevelGraphicsContext> FilmStripPixelData::createLowLevelContext()
{
    const std::scoped_lock guard(lock);
    sendDataChangeMessage();
    return wholeLocked().getPixelData()->createLowLevelContext();
}

juce::ImagePixelData::Ptr FilmStripPixelData::clone()
{
    const std::scoped_lock guard(lock);
    return wholeLocked().createCopy().getPixelData();
}

std::unique_ptr<juce::ImageType> FilmStripPixelData::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

size_t FilmStripPixelData::framesHeld() const
{
    const std::scoped_lock guard(lock);
    return recent.size();
}

bool FilmStripPixelData::isDecodedWhole() const
{
    const std::scoped_lock guard(lock);
    return whole.isValid();
}
} // namespace oxbloom
