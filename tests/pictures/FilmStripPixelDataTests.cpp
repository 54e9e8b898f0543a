// Film strips read frame by frame: every frame of every embedded strip is the whole decode's, a
// strip without its frame index or with a damaged one is decoded whole, and reads across frames,
// writes and copies see the whole picture.
#include "editor/pictures/FilmStripFormat.h"
#include "editor/pictures/FilmStripPixelData.h"
#include "editor/pictures/FilmStripWriter.h"
#include "editor/pictures/WholePicture.h"
#include "support/PictureCompare.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <zlib.h>

#if JUCE_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

using namespace oxbloom;
using oxbloom::test::pictureDifference;

namespace
{
using Bytes = std::vector<juce::uint8>;
using png::bigEndian;

// Rows [y, y + h) as a paint reads them: through one Image::BitmapData.
Bytes rowsOf(const juce::Image& image, int y, int h)
{
    const juce::Image::BitmapData pixels(image, 0, y, image.getWidth(), h);
    Bytes rows;
    for (int r = 0; r < h; ++r)
    {
        const auto* line = pixels.getLinePointer(r);
        rows.insert(rows.end(), line, line + pixels.width * pixels.pixelStride);
    }
    return rows;
}

const FilmStripPixelData& stripData(const juce::Image& image)
{
    return dynamic_cast<const FilmStripPixelData&>(*image.getPixelData());
}

void putBigEndian(juce::uint8* p, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<juce::uint8>(value >> (24 - 8 * i));
}

struct ChunkAt
{
    size_t at; // the length field
    std::string type;
    size_t length;
};

std::vector<ChunkAt> chunksOf(const Bytes& png)
{
    std::vector<ChunkAt> chunks;
    for (size_t at = 8; at + 12 <= png.size();)
    {
        const size_t length = bigEndian(&png[at]);
        chunks.push_back({ at,
                           std::string(png.begin() + static_cast<long>(at) + 4,
                                       png.begin() + static_cast<long>(at) + 8),
                           length });
        at += length + 12;
    }
    return chunks;
}

Bytes chunkBytes(const std::string& type, const Bytes& payload)
{
    Bytes chunk(8);
    putBigEndian(chunk.data(), static_cast<juce::uint32>(payload.size()));
    std::copy(type.begin(), type.end(), chunk.begin() + 4);
    chunk.insert(chunk.end(), payload.begin(), payload.end());
    chunk.resize(chunk.size() + 4);
    putBigEndian(
        &chunk[chunk.size() - 4],
        static_cast<juce::uint32>(crc32(0, &chunk[4], static_cast<uInt>(payload.size() + 4))));
    return chunk;
}

// The PNG with each chunk replaced by what `edit` gives for it (its whole bytes; empty drops it).
template <typename Edit>
Bytes rewritten(const Bytes& png, Edit edit)
{
    Bytes out(png.begin(), png.begin() + 8);
    for (const auto& chunk : chunksOf(png))
    {
        const Bytes payload(png.begin() + static_cast<long>(chunk.at) + 8,
                            png.begin() + static_cast<long>(chunk.at + 8 + chunk.length));
        const auto replacement = edit(chunk.type, payload);
        out.insert(out.end(), replacement.begin(), replacement.end());
    }
    return out;
}

// The PNG with its frame index's payload changed by `change`.
template <typename Change>
Bytes withIndex(const Bytes& png, Change change)
{
    return rewritten(png,
                     [&](const std::string& type, Bytes payload)
                     {
                         if (type == filmstrip::indexChunkType)
                             change(payload);
                         return chunkBytes(type, payload);
                     });
}

// A small strip of noise, written as the artwork tool writes the editor's strips.
Bytes smallStrip(int frames, bool alpha = true)
{
    constexpr int width = 13, rowsPerFrame = 7;
    juce::Image image(alpha ? juce::Image::ARGB : juce::Image::RGB, width, rowsPerFrame * frames,
                      true, juce::SoftwareImageType());
    juce::Random random(frames);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y,
                             juce::Colour(static_cast<juce::uint32>(random.nextInt()))
                                 .withAlpha(static_cast<juce::uint8>(alpha ? (x * 37 + y) : 255)));
    juce::MemoryOutputStream out;
    EXPECT_TRUE(writeFilmStripPng(image, frames, out));
    const auto* begin = static_cast<const juce::uint8*>(out.getData());
    return { begin, begin + out.getDataSize() };
}

juce::Image decodedWhole(const Bytes& png)
{
    return decodePicture(png.data(), png.size());
}

void expectEveryFrameIsTheWholeDecodes(const juce::Image& strip, const juce::Image& whole,
                                       int frames)
{
    const auto rows = whole.getHeight() / frames;
    for (int frame = 0; frame < frames; ++frame)
    {
        const auto shown = strip.getClippedImage({ 0, frame * rows, strip.getWidth(), rows });
        ASSERT_EQ(rowsOf(shown, 0, rows), rowsOf(whole, frame * rows, rows)) << "frame " << frame;
    }
}

struct EmbeddedStrip
{
    const char* name;
    const char* data;
    int size;
    int frames;
};

const EmbeddedStrip embeddedStrips[] = {
    { "Knob_mid", BinaryData::Knob_mid_png, BinaryData::Knob_mid_pngSize, 256 },
    { "Ver_slider", BinaryData::Ver_slider_png, BinaryData::Ver_slider_pngSize, 256 },
    { "vu_meter", BinaryData::vu_meter_png, BinaryData::vu_meter_pngSize, 129 },
};
} // namespace

TEST(StripPicture, EveryFrameOfEveryEmbeddedStripIsTheWholeDecodes)
{
    for (const auto& embedded : embeddedStrips)
    {
        SCOPED_TRACE(embedded.name);
        const auto size = static_cast<size_t>(embedded.size);
        const auto strip = openFilmStrip(embedded.data, size);
        ASSERT_TRUE(strip.has_value());
        const auto whole = decodePicture(embedded.data, size);

        // The index's frames are the widgets' frames.
        const Bytes png(embedded.data, embedded.data + size);
        const auto chunks = chunksOf(png);
        const auto index =
            std::find_if(chunks.begin(), chunks.end(),
                         [](const auto& c) { return c.type == filmstrip::indexChunkType; });
        ASSERT_NE(index, chunks.end());
        EXPECT_EQ(bigEndian(&png[index->at + 8]), static_cast<juce::uint32>(embedded.frames));
        EXPECT_EQ(bigEndian(&png[index->at + 12]),
                  static_cast<juce::uint32>(whole.getHeight() / embedded.frames));

        expectEveryFrameIsTheWholeDecodes(*strip, whole, embedded.frames);
        EXPECT_FALSE(stripData(*strip).isDecodedWhole());
        EXPECT_EQ(stripData(*strip).framesHeld(), FilmStripPixelData::framesKept);
        // Size, format, properties, and every row read at once, across all frames.
        EXPECT_EQ(pictureDifference(*strip, whole), "");
    }
}

#if JUCE_LINUX
// Opening a strip reads the chunks before its image data and the last frame's chunk, and none
// of the frames' data in between: the pages holding it are made unreadable while it opens.
TEST(StripPicture, OpeningAStripReadsNoneOfTheFramesBetweenTheFirstAndTheLast)
{
    const auto pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    for (const auto& embedded : embeddedStrips)
    {
        SCOPED_TRACE(embedded.name);
        const Bytes png(embedded.data, embedded.data + embedded.size);
        std::vector<ChunkAt> frames;
        for (const auto& chunk : chunksOf(png))
            if (chunk.type == "IDAT")
                frames.push_back(chunk);
        ASSERT_EQ(frames.size(), static_cast<size_t>(embedded.frames));

        const auto mappedSize = (png.size() + pageSize - 1) / pageSize * pageSize;
        auto* mapped = static_cast<juce::uint8*>(
            mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(mapped, MAP_FAILED);
        std::copy(png.begin(), png.end(), mapped);
        const auto firstPage =
            (frames.front().at + frames.front().length + 12 + pageSize - 1) / pageSize * pageSize;
        const auto lastPage = frames.back().at / pageSize * pageSize;
        ASSERT_GT(lastPage, firstPage + pageSize);
        ASSERT_EQ(mprotect(mapped + firstPage, lastPage - firstPage, PROT_NONE), 0);

        auto strip = openFilmStrip(mapped, png.size());
        EXPECT_TRUE(strip.has_value());

        ASSERT_EQ(mprotect(mapped + firstPage, lastPage - firstPage, PROT_READ), 0);
        if (strip)
        {
            EXPECT_EQ(pictureDifference(*strip, decodePicture(embedded.data, png.size())), "");
        }
        strip.reset();
        munmap(mapped, mappedSize);
    }
}
#endif

TEST(StripPicture, AStripWithoutAnIndexOrWithADamagedOneIsDecodedWhole)
{
    const auto png = smallStrip(5);
    const auto expected = decodedWhole(png);
    ASSERT_TRUE(expected.isValid());

    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    const auto index = [&](auto change) { return withIndex(png, change); };
    const Case cases[] = {
        { "no index", rewritten(png,
                                [](const std::string& type, const Bytes& payload) {
                                    return type == filmstrip::indexChunkType
                                               ? Bytes()
                                               : chunkBytes(type, payload);
                                }) },
        { "no frames", index([](Bytes& p) { p.resize(8), putBigEndian(&p[0], 0); }) },
        { "frames not filling the height", index([](Bytes& p) { putBigEndian(&p[4], 6); }) },
        { "one start too few", index([](Bytes& p) { p.resize(p.size() - 4); }) },
        { "first frame not after the header", index([](Bytes& p) { putBigEndian(&p[8], 3); }) },
        { "starts out of order",
          index([](Bytes& p) { std::swap_ranges(&p[12], &p[16], &p[16]); }) },
        { "a start past the data", index([](Bytes& p) { putBigEndian(&p[24], 0x7fffffff); }) },
        { "index after the image data",
          rewritten(png,
                    [&](const std::string& type, const Bytes& payload)
                    {
                        if (type == filmstrip::indexChunkType)
                            return Bytes();
                        auto bytes = chunkBytes(type, payload);
                        if (type == "IEND")
                        {
                            const auto chunks = chunksOf(png);
                            const auto& idx = *std::find_if(
                                chunks.begin(), chunks.end(),
                                [](const auto& c) { return c.type == filmstrip::indexChunkType; });
                            bytes.insert(bytes.begin(), png.begin() + static_cast<long>(idx.at),
                                         png.begin() + static_cast<long>(idx.at + idx.length + 12));
                        }
                        return bytes;
                    }) },
        { "two indexes", rewritten(png,
                                   [](const std::string& type, const Bytes& payload)
                                   {
                                       auto bytes = chunkBytes(type, payload);
                                       if (type == filmstrip::indexChunkType)
                                           bytes.insert(bytes.end(), bytes.begin(), bytes.end());
                                       return bytes;
                                   }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(openFilmStrip(c.bytes.data(), c.bytes.size()).has_value());
        EXPECT_EQ(pictureDifference(decodedWhole(c.bytes), expected), "");
    }

    // One frame of 400 000 rows (21 MB of rows; the compressed data, padded, long enough for
    // it): not read apart, whatever its data holds.
    const auto tooLarge =
        rewritten(withIndex(png,
                            [](Bytes& p)
                            {
                                p.resize(12);
                                putBigEndian(&p[0], 1);
                                putBigEndian(&p[4], 400000);
                                putBigEndian(&p[8], filmstrip::zlibHeaderBytes);
                            }),
                  [](const std::string& type, Bytes payload)
                  {
                      if (type == "IHDR")
                          putBigEndian(&payload[4], 400000);
                      auto bytes = chunkBytes(type, payload);
                      if (type == "IEND")
                      {
                          const auto padding = chunkBytes("IDAT", Bytes(30000, 0));
                          bytes.insert(bytes.begin(), padding.begin(), padding.end());
                      }
                      return bytes;
                  });
    EXPECT_FALSE(openFilmStrip(tooLarge.data(), tooLarge.size()).has_value());

    // An index whose checksum does not match: the strip is not opened, and the whole picture is
    // read with the chunk skipped, as libpng skips it.
    auto badChecksum = png;
    const auto chunks = chunksOf(png);
    const auto& idx =
        *std::find_if(chunks.begin(), chunks.end(),
                      [](const auto& c) { return c.type == filmstrip::indexChunkType; });
    badChecksum[idx.at + 8 + idx.length] ^= 1;
    EXPECT_FALSE(openFilmStrip(badChecksum.data(), badChecksum.size()).has_value());
    EXPECT_EQ(pictureDifference(decodedWhole(badChecksum), expected), "");
}

TEST(StripPicture, AFrameThatDoesNotInflateOnItsOwnSwitchesTheStripToTheWholeDecode)
{
    const auto png = smallStrip(5);
    const auto expected = decodedWhole(png);

    // The boundary between frames 1 and 2 a byte late: frame 1 lacks its last byte, frame 2
    // starts inside frame 1's data. The file is still a good PNG.
    const auto moved =
        withIndex(png, [](Bytes& p) { putBigEndian(&p[16], bigEndian(&p[16]) + 1); });
    const auto strip = openFilmStrip(moved.data(), moved.size());
    ASSERT_TRUE(strip.has_value());
    expectEveryFrameIsTheWholeDecodes(*strip, expected, 5);
    EXPECT_TRUE(stripData(*strip).isDecodedWhole());

    // Frame 3's chunk damaged: its data with the checksum mended, the checksum alone, or its
    // length (all found when the frame is first read). Nothing decodes the picture; nothing
    // crashes, frame 1 reads as before, and once frame 3 is read the strip reads as transparent.
    const auto chunks = chunksOf(png);
    const auto& frame3 =
        *std::find_if(chunks.begin(), chunks.end(),
                      [n = 0](const auto& c) mutable { return c.type == "IDAT" && n++ == 3; });
    auto damagedData = png;
    std::fill_n(damagedData.begin() + static_cast<long>(frame3.at + 8), frame3.length, 0xff);
    putBigEndian(&damagedData[frame3.at + 8 + frame3.length],
                 static_cast<juce::uint32>(
                     crc32(0, &damagedData[frame3.at + 4], static_cast<uInt>(frame3.length + 4))));
    auto damagedChecksum = png;
    damagedChecksum[frame3.at + 8 + frame3.length] ^= 1;
    auto damagedLength = png;
    putBigEndian(&damagedLength[frame3.at], static_cast<juce::uint32>(frame3.length - 1));
    for (const auto* damaged : { &damagedData, &damagedChecksum, &damagedLength })
    {
        const auto broken = openFilmStrip(damaged->data(), damaged->size());
        ASSERT_TRUE(broken.has_value());
        EXPECT_EQ(rowsOf(*broken, 7, 7), rowsOf(expected, 7, 7));
        EXPECT_EQ(rowsOf(*broken, 0, broken->getHeight()),
                  Bytes(static_cast<size_t>(broken->getHeight() * 13 * 4), 0));
    }
}

TEST(StripPicture, ReadsAcrossFramesWritesAndCopiesSeeTheWholePicture)
{
    for (const bool alpha : { true, false })
    {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        const auto png = smallStrip(12, alpha);
        const auto expected = decodedWhole(png);
        auto strip = *openFilmStrip(png.data(), png.size());
        EXPECT_EQ(strip.getFormat(), alpha ? juce::Image::ARGB : juce::Image::RGB);

        // Every frame twice over, more frames than are kept; then rows across three frames.
        for (int pass = 0; pass < 2; ++pass)
            expectEveryFrameIsTheWholeDecodes(strip, expected, 12);
        EXPECT_EQ(stripData(strip).framesHeld(), FilmStripPixelData::framesKept);
        EXPECT_EQ(rowsOf(strip.getClippedImage({ 2, 5, 9, 16 }), 3, 10),
                  rowsOf(expected.getClippedImage({ 2, 5, 9, 16 }), 3, 10));

        // (A copy has no properties, as a copy of any JUCE image.)
        const auto copy = strip.createCopy();
        EXPECT_EQ(pictureDifference(copy, expected.createCopy()), "");

        // A write lands in the whole picture and every later read sees it.
        strip.setPixelAt(4, 30, juce::Colours::red);
        EXPECT_TRUE(stripData(strip).isDecodedWhole());
        EXPECT_EQ(strip.getPixelAt(4, 30), juce::Colours::red);
        EXPECT_EQ(strip.getPixelAt(5, 30), expected.getPixelAt(5, 30));
        {
            juce::Graphics g(strip);
            g.fillAll(juce::Colours::blue);
        }
        EXPECT_EQ(strip.getPixelAt(0, strip.getHeight() - 1), juce::Colours::blue);
        EXPECT_EQ(pictureDifference(copy, expected.createCopy()), ""); // the copy is its own
    }
}
