// libFuzzer target: arbitrary bytes as a PNG for the editor's libdeflate reader and its film
// strip reader, held to libpng's reading. Whatever the libdeflate reader takes, libpng reads to
// the same picture; a header the decoder reads, libpng reads too, plain where libpng calls it
// plain (so no damaged plain PNG reaches JUCE's loader); every row of a strip the strip reader
// opens reads back, frame by frame, as libpng's picture where libpng reads one, or as the
// libdeflate reader's once a frame that does not inflate on its own has the strip decoded whole;
// nothing crashes, hangs, reads outside the data or allocates more than the data could describe.
// Each input is tried as it is and with every chunk's CRC mended, so that mutations reach past
// the checksums.
//
// OXBLOOM_WRITE_SEEDS=DIR writes small PNGs of every row filter and colour type, and small film
// strips with their frame index, into DIR.
#include "FuzzerStart.h"
#include "editor/pictures/FilmStripPixelData.h"
#include "editor/pictures/FilmStripWriter.h"
#include "editor/pictures/WholePicture.h"
#include "support/LibpngReader.h"
#include "support/PictureCompare.h"
#include "support/PngWriter.h"

#include <zlib.h>

namespace
{
std::uint32_t bigEndian(const std::uint8_t* p)
{
    return (std::uint32_t{ p[0] } << 24) | (std::uint32_t{ p[1] } << 16)
           | (std::uint32_t{ p[2] } << 8) | std::uint32_t{ p[3] };
}

std::vector<std::uint8_t> withCrcsMended(const std::uint8_t* data, size_t size)
{
    std::vector<std::uint8_t> png(data, data + size);
    for (size_t at = 8; at + 12 <= png.size();)
    {
        const auto length = bigEndian(&png[at]);
        if (length > png.size() - at - 12)
            break;
        const auto crc = crc32(0, &png[at + 4], length + 4);
        for (int i = 0; i < 4; ++i)
            png[at + 8 + length + static_cast<size_t>(i)] =
                static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += size_t{ length } + 12;
    }
    return png;
}

void check(const std::uint8_t* data, size_t size)
{
    // An exact copy, so that AddressSanitizer sees any read past the end.
    const std::vector<std::uint8_t> exact(data, data + size);
    const auto kind = oxbloom::pngKind(exact.data(), exact.size());
    if (kind != oxbloom::PngKind::unreadable)
    {
        const auto header = oxbloom::test::readHeaderWithLibpng(exact.data(), exact.size());
        if (!header.readable || header.plain != (kind == oxbloom::PngKind::plain))
            __builtin_trap();
    }
    const auto ours = oxbloom::readPlainPng(exact.data(), exact.size());
    if (ours && kind != oxbloom::PngKind::plain)
        __builtin_trap();
    const auto strip = oxbloom::openFilmStrip(exact.data(), exact.size());
    if (!ours && !strip)
        return;
    const auto libpngs = oxbloom::test::readPngWithLibpng(exact.data(), exact.size());
    const bool libpngRead = libpngs && libpngs->isValid();
    if (ours && (!libpngRead || !oxbloom::test::pictureDifference(*ours, *libpngs).empty()))
        __builtin_trap();
    if (!strip)
        return;

    // Frame by frame, as the editor paints, then every row at once.
    const auto rowsPerFrame = std::max(1, strip->getHeight() / 4);
    for (int y = 0; y < strip->getHeight(); y += rowsPerFrame)
    {
        const juce::Image::BitmapData rows(*strip, 0, y, strip->getWidth(),
                                           std::min(rowsPerFrame, strip->getHeight() - y));
        volatile auto last = rows.getLinePointer(rows.height - 1)[0];
        (void)last;
    }
    // A strip whose frames did not all inflate on their own shows the whole decode instead.
    const auto& pixels = dynamic_cast<const oxbloom::FilmStripPixelData&>(*strip->getPixelData());
    const auto* expected =
        pixels.isDecodedWhole() ? (ours ? &*ours : nullptr) : (libpngRead ? &*libpngs : nullptr);
    if (expected != nullptr && !oxbloom::test::pictureDifference(*strip, *expected).empty())
        __builtin_trap();
}

void writeSeeds(const juce::File& folder)
{
    folder.createDirectory();
    using oxbloom::test::PngSpec;
    const std::pair<int, int> sizes[] = { { 1, 1 }, { 7, 5 }, { 33, 9 } };
    for (const int colourType : { PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA })
        for (const auto& [width, height] : sizes)
            for (const int filters : { PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP,
                                       PNG_FILTER_AVG, PNG_FILTER_PAETH, PNG_ALL_FILTERS })
            {
                PngSpec spec;
                spec.width = width;
                spec.height = height;
                spec.colourType = colourType;
                spec.filters = filters;
                const auto png = oxbloom::test::writePng(spec);
                folder
                    .getChildFile("c" + juce::String(colourType) + "-" + juce::String(width) + "x"
                                  + juce::String(height) + "-f" + juce::String(filters) + ".png")
                    .replaceWithData(png.data(), png.size());
            }

    // Film strips: a few frames each, with and without alpha.
    juce::Random random(3);
    for (const bool alpha : { true, false })
        for (const auto& [width, frames] : { std::pair{ 3, 2 }, std::pair{ 9, 5 } })
        {
            juce::Image strip(alpha ? juce::Image::ARGB : juce::Image::RGB, width, 4 * frames, true,
                              juce::SoftwareImageType());
            for (int y = 0; y < strip.getHeight(); ++y)
                for (int x = 0; x < width; ++x)
                    strip.setPixelAt(x, y,
                                     juce::Colour(static_cast<juce::uint32>(random.nextInt())));
            juce::MemoryOutputStream png;
            if (oxbloom::writeFilmStripPng(strip, frames, png))
                folder
                    .getChildFile("strip-" + juce::String(alpha ? "rgba" : "rgb") + "-"
                                  + juce::String(width) + "x" + juce::String(frames) + ".png")
                    .replaceWithData(png.getData(), png.getDataSize());
        }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    oxbloom::test::startFuzzing(writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    check(data, size);
    const auto mended = withCrcsMended(data, size);
    check(mended.data(), mended.size());
    return 0;
}
