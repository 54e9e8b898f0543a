// The editor's picture decoder against JUCE's PNG loader, and its libdeflate reader against
// libpng's reading: the same pixels for every embedded picture and every row filter, other PNGs
// left to JUCE's loader, and damaged data or headers refused without reading outside them.
#include "editor/pictures/WholePicture.h"
#include "support/LibpngReader.h"
#include "support/PictureCompare.h"
#include "support/PngWriter.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <string_view>
#include <vector>

using namespace oxbloom;
using oxbloom::test::pictureDifference;
using oxbloom::test::readPngWithLibpng;

namespace
{
std::vector<juce::uint8> embedded(const char* name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource(name, size);
    return { reinterpret_cast<const juce::uint8*>(data),
             reinterpret_cast<const juce::uint8*>(data) + size };
}

} // namespace

TEST(PictureDecoder, EveryEmbeddedPictureMatchesJucesLoader)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        SCOPED_TRACE(BinaryData::originalFilenames[i]);
        const auto bytes = embedded(BinaryData::namedResourceList[i]);

        const auto ours = decodePicture(bytes.data(), bytes.size());
        const auto juces = juce::ImageFileFormat::loadFrom(bytes.data(), bytes.size());

        ASSERT_TRUE(juces.isValid());
        EXPECT_EQ(pictureDifference(ours, juces), "");
    }
}

TEST(PictureDecoder, DamagedPngGivesNullImage)
{
    // A small RGBA picture: header, one data chunk, end chunk.
    const auto png = embedded("pad_on_png");
    constexpr std::string_view dataChunkType{ "IDAT" };
    const auto firstDataChunk = static_cast<size_t>(
        std::search(png.begin(), png.end(), dataChunkType.begin(), dataChunkType.end())
        - png.begin());

    struct Case
    {
        const char* what;
        std::vector<juce::uint8> bytes;
    };
    std::vector<Case> cases;
    for (size_t length : { size_t{ 0 }, size_t{ 7 }, size_t{ 8 }, size_t{ 20 },
                           firstDataChunk + 100, png.size() - 12, png.size() - 1 })
        cases.push_back(
            { "truncated", { png.begin(), png.begin() + static_cast<std::ptrdiff_t>(length) } });

    auto flippedData = png;
    flippedData[firstDataChunk + 200] ^= 0x5a;
    cases.push_back({ "data chunk corrupted", flippedData });

    auto badHeader = png;
    badHeader[16] = 0xff; // width beyond what PNG allows; the header's checksum fails too
    cases.push_back({ "header corrupted", badHeader });

    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.bytes.size()) + " bytes");
        // A copy of exactly that length, so AddressSanitizer sees any read past its end.
        std::vector<juce::uint8> exact(c.bytes);
        exact.shrink_to_fit();
        EXPECT_TRUE(decodePicture(exact.data(), exact.size()).isNull());
    }
}

TEST(PictureDecoder, DataThatIsNotPngGoesToJucesOtherLoaders)
{
    // JUCE's own writer makes a JPEG; the decoder must hand it on rather than refuse it.
    juce::Image picture(juce::Image::RGB, 16, 8, true);
    picture.setPixelAt(3, 2, juce::Colours::orange);
    juce::MemoryOutputStream jpeg;
    ASSERT_TRUE(juce::JPEGImageFormat().writeImageToStream(picture, jpeg));

    const auto decoded = decodePicture(jpeg.getData(), jpeg.getDataSize());
    EXPECT_EQ(decoded.getBounds(), picture.getBounds());
}

namespace
{
using oxbloom::test::PngSpec;
using oxbloom::test::writePng;

std::uint32_t crcOf(const std::vector<juce::uint8>& bytes, size_t from, size_t length)
{
    return static_cast<std::uint32_t>(crc32(0, bytes.data() + from, static_cast<uInt>(length)));
}

void appendChunk(std::vector<juce::uint8>& png, const char* type,
                 const std::vector<juce::uint8>& data)
{
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<juce::uint8>(length >> shift));
    const auto start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const auto crc = crcOf(png, start, data.size() + 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<juce::uint8>(crc >> shift));
}

// A 4 x 3 RGBA PNG put together by hand around `inflated` (a filter byte, then each row),
// compressed by zlib; `trimTrailer` drops bytes from the end of the zlib stream.
std::vector<juce::uint8> handMadePng(const std::vector<juce::uint8>& inflated,
                                     size_t trimTrailer = 0)
{
    std::vector<juce::uint8> png{ 137, 80, 78, 71, 13, 10, 26, 10 };
    appendChunk(png, "IHDR", { 0, 0, 0, 4, 0, 0, 0, 3, 8, 6, 0, 0, 0 });
    std::vector<juce::uint8> compressed(compressBound(static_cast<uLong>(inflated.size())));
    auto length = static_cast<uLongf>(compressed.size());
    compress(compressed.data(), &length, inflated.data(), static_cast<uLong>(inflated.size()));
    compressed.resize(length - trimTrailer);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return png;
}

std::vector<juce::uint8> rowsWithFilters(std::initializer_list<juce::uint8> filters)
{
    std::vector<juce::uint8> inflated;
    for (auto filter : filters)
    {
        inflated.push_back(filter);
        for (int i = 0; i < 16; ++i)
            inflated.push_back(static_cast<juce::uint8>(i * 37 + filter));
    }
    return inflated;
}
} // namespace

// Every row filter, both colour types, and widths that leave the eight-byte steps a remainder:
// the libdeflate reader takes each PNG and gives exactly what libpng's reading gives.
TEST(PlainPngReader, ReadsEveryRowFilterAsLibpngDoes)
{
    const std::pair<const char*, int> filters[] = {
        { "none", PNG_FILTER_NONE },   { "sub", PNG_FILTER_SUB },     { "up", PNG_FILTER_UP },
        { "average", PNG_FILTER_AVG }, { "paeth", PNG_FILTER_PAETH }, { "any", PNG_ALL_FILTERS }
    };
    for (const int colourType : { PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA })
        for (const int width : { 1, 3, 17 })
            for (const auto& [name, flags] : filters)
            {
                SCOPED_TRACE(std::string(name) + ", width " + std::to_string(width)
                             + (colourType == PNG_COLOR_TYPE_RGB ? ", RGB" : ", RGBA"));
                PngSpec spec;
                spec.width = width;
                spec.height = 9;
                spec.colourType = colourType;
                spec.filters = flags;
                const auto png = writePng(spec);

                const auto ours = readPlainPng(png.data(), png.size());
                const auto libpngs = readPngWithLibpng(png.data(), png.size());
                ASSERT_TRUE(ours.has_value());
                ASSERT_TRUE(libpngs.has_value() && libpngs->isValid());
                EXPECT_EQ(pictureDifference(*ours, *libpngs), "");
                EXPECT_EQ(
                    ours->getProperties()->getWithDefault("originalImageHadAlpha", "unset"),
                    libpngs->getProperties()->getWithDefault("originalImageHadAlpha", "unset"));
            }
}

// What is not a plain PNG goes on to JUCE's loader, and decodes as JUCE's loader decodes it.
TEST(PlainPngReader, LeavesOtherPngsToTheOtherReaders)
{
    const auto spec = [](auto change)
    {
        PngSpec s;
        s.width = 5;
        s.height = 4;
        change(s);
        return s;
    };
    const std::pair<const char*, PngSpec> cases[] = {
        { "interlaced", spec([](PngSpec& s) { s.interlaced = true; }) },
        { "16 bits", spec([](PngSpec& s) { s.bitDepth = 16; }) },
        { "palette", spec([](PngSpec& s) { s.colourType = PNG_COLOR_TYPE_PALETTE; }) },
        { "grey", spec([](PngSpec& s) { s.colourType = PNG_COLOR_TYPE_GRAY; }) },
        { "RGB with a transparent colour", spec(
                                               [](PngSpec& s)
                                               {
                                                   s.colourType = PNG_COLOR_TYPE_RGB;
                                                   s.withTransparencyChunk = true;
                                               }) },
    };
    for (const auto& [name, pngSpec] : cases)
    {
        SCOPED_TRACE(name);
        const auto png = writePng(pngSpec);
        ASSERT_FALSE(png.empty());
        EXPECT_FALSE(readPlainPng(png.data(), png.size()).has_value());

        const auto juces = juce::ImageFileFormat::loadFrom(png.data(), png.size());
        ASSERT_TRUE(juces.isValid());
        EXPECT_EQ(pictureDifference(decodePicture(png.data(), png.size()), juces), "");
    }
}

// The libdeflate reader takes only inflated data that is exactly the picture's rows, each with a
// filter libpng knows, followed by zlib's trailer; libpng refuses what is short, badly filtered
// or without a trailer, and reads data with bytes to spare, which the editor's decoder refuses
// as the libdeflate reader does. An unknown ancillary chunk is skipped by both.
TEST(PlainPngReader, TakesOnlyInflatedDataThatIsExactlyThePicture)
{
    const auto whole = rowsWithFilters({ 0, 2, 4 });
    const std::vector<juce::uint8> oneShort(whole.begin(), whole.end() - 1);
    auto oneLong = whole;
    oneLong.push_back(0);

    struct Case
    {
        const char* what;
        std::vector<juce::uint8> png;
        bool libpngReads;
        bool plainReaderTakes;
    };
    std::vector<Case> cases{
        { "whole", handMadePng(whole), true, true },
        { "filter 5", handMadePng(rowsWithFilters({ 0, 5, 1 })), false, false },
        { "a byte short", handMadePng(oneShort), false, false },
        { "a byte long", handMadePng(oneLong), true, false },
        { "no zlib trailer", handMadePng(whole, 4), false, false },
    };
    auto withAncillary = handMadePng(whole);
    std::vector<juce::uint8> chunk;
    appendChunk(chunk, "ozPx", { 1, 2, 3 });
    withAncillary.insert(withAncillary.begin() + 33, chunk.begin(), chunk.end());
    cases.push_back({ "an unknown ancillary chunk", withAncillary, true, true });

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto libpngs = readPngWithLibpng(c.png.data(), c.png.size());
        ASSERT_TRUE(libpngs.has_value());
        EXPECT_EQ(libpngs->isValid(), c.libpngReads);

        const auto ours = readPlainPng(c.png.data(), c.png.size());
        EXPECT_EQ(ours.has_value(), c.plainReaderTakes);
        if (ours)
        {
            EXPECT_EQ(pictureDifference(*ours, *libpngs), "");
        }

        const auto decoded = decodePicture(c.png.data(), c.png.size());
        EXPECT_EQ(decoded.isValid(), c.plainReaderTakes);
        if (c.plainReaderTakes)
        {
            EXPECT_EQ(pictureDifference(decoded, *libpngs), "");
        }
    }
}

namespace
{
// The offset of the first chunk of that type (its length field), or the data's size.
size_t chunkOffset(const std::vector<juce::uint8>& png, const char* type)
{
    for (size_t at = 8; at + 12 <= png.size();)
    {
        if (std::equal(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(at + 4)))
            return at;
        const auto length = (size_t{ png[at] } << 24) | (size_t{ png[at + 1] } << 16)
                            | (size_t{ png[at + 2] } << 8) | png[at + 3];
        at += length + 12;
    }
    return png.size();
}

// The header chunk (IHDR, 13 bytes) written anew with one byte of its data changed.
std::vector<juce::uint8> withHeaderByte(std::vector<juce::uint8> png, size_t index,
                                        juce::uint8 value)
{
    png[16 + index] = value;
    const auto crc = crcOf(png, 12, 17);
    for (int i = 0; i < 4; ++i)
        png[29 + static_cast<size_t>(i)] = static_cast<juce::uint8>(crc >> (24 - 8 * i));
    return png;
}
} // namespace

// PNGs of other kinds whose header libpng would not read: the decoder gives a null image and hands
// none of them to JUCE's loader.
TEST(PictureDecoder, PngWhoseHeaderCannotBeReadGivesNullImage)
{
    const auto written = [](int colourType, int bitDepth, bool interlaced)
    {
        PngSpec spec;
        spec.width = 6;
        spec.height = 5;
        spec.colourType = colourType;
        spec.bitDepth = bitDepth;
        spec.interlaced = interlaced;
        return writePng(spec);
    };
    const auto palette = written(PNG_COLOR_TYPE_PALETTE, 8, false);
    const auto plte = chunkOffset(palette, "PLTE");
    const auto deep = written(PNG_COLOR_TYPE_RGB, 16, false);
    const auto interlaced = written(PNG_COLOR_TYPE_RGB_ALPHA, 8, true);
    ASSERT_LT(plte, palette.size());

    struct Case
    {
        const char* what;
        std::vector<juce::uint8> png;
    };
    std::vector<Case> cases;
    auto badPalette = palette;
    badPalette[plte + 8] ^= 0x01;
    cases.push_back({ "palette with a wrong checksum", badPalette });
    auto noPalette = palette;
    const auto paletteLength = chunkOffset(palette, "IDAT") - plte;
    noPalette.erase(noPalette.begin() + static_cast<std::ptrdiff_t>(plte),
                    noPalette.begin() + static_cast<std::ptrdiff_t>(plte + paletteLength));
    cases.push_back({ "palette picture without its palette", noPalette });
    auto unknownCritical = deep;
    std::vector<juce::uint8> chunk;
    appendChunk(chunk, "OzPx", { 1, 2, 3 });
    unknownCritical.insert(unknownCritical.begin() + 33, chunk.begin(), chunk.end());
    cases.push_back({ "an unknown critical chunk", unknownCritical });
    cases.push_back({ "bit depth 3", withHeaderByte(deep, 8, 3) });
    cases.push_back({ "colour type 5", withHeaderByte(deep, 9, 5) });
    cases.push_back({ "interlace method 2", withHeaderByte(interlaced, 12, 2) });
    cases.push_back({ "ends after its header", { interlaced.begin(), interlaced.begin() + 33 } });
    cases.push_back({ "end chunk before the data", [&]
                      {
                          std::vector<juce::uint8> png(interlaced.begin(), interlaced.begin() + 33);
                          appendChunk(png, "IEND", {});
                          return png;
                      }() });

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(test::readHeaderWithLibpng(c.png.data(), c.png.size()).readable);
        EXPECT_EQ(pngKind(c.png.data(), c.png.size()), PngKind::unreadable);
        EXPECT_TRUE(decodePicture(c.png.data(), c.png.size()).isNull());
    }
}
