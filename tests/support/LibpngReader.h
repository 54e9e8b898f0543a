// libpng's reading of a PNG from memory, the oracle the tests, the picture fuzzer and the editor
// benchmark hold the editor's PNG readers to: plain 8-bit RGB and RGBA PNGs read row by row
// straight into a JUCE image, and what libpng makes of any PNG's header.
#pragma once

#include <juce_graphics/juce_graphics.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <optional>

namespace oxbloom::test
{
namespace libpng
{
struct MemorySource
{
    const juce::uint8* data;
    size_t size;
    size_t position;
};

inline void readFromMemory(png_structp png, png_bytep destination, png_size_t length)
{
    auto& source = *static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source.size - source.position)
        png_error(png, "truncated");
    std::memcpy(destination, source.data + source.position, length);
    source.position += length;
}

// libpng reports errors by jumping back to the setjmp in the function that called it.
[[noreturn]] inline void jumpBack(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

inline void ignoreWarning(png_structp, png_const_charp) {}

struct Header
{
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    bool hasTransparency = false;

    // 8-bit RGB or RGBA, not interlaced, no transparency chunk, at most 16384 pixels wide and
    // 64 M pixels in all: what the editor's pictures are.
    bool isPlain() const
    {
        const bool rgb = colourType == PNG_COLOR_TYPE_RGB && !hasTransparency;
        const bool rgba = colourType == PNG_COLOR_TYPE_RGB_ALPHA;
        const auto pixels = static_cast<juce::uint64>(width) * height;
        return (rgb || rgba) && bitDepth == 8 && interlace == PNG_INTERLACE_NONE && width > 0
               && width <= 0x4000 && pixels > 0 && pixels <= (juce::uint64{ 1 } << 26);
    }
};

// Only plain data between each setjmp and a jump back: nothing with a destructor to skip.
inline bool readHeader(png_structp png, png_infop info, Header& header)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;

    png_read_info(png, info);
    png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colourType,
                 &header.interlace, nullptr, nullptr);
    header.hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    return true;
}

// With libpng's BGR order, a row of RGBA arrives in PixelARGB's layout and a row of RGB in
// PixelRGB's, so rows go straight into the image. RGBA rows are premultiplied while they are
// still in the cache, exactly as JUCE's loader premultiplies its copy.
inline bool readRows(png_structp png, png_infop info, juce::uint8* firstLine, size_t lineStride,
                     png_uint_32 width, png_uint_32 height, bool premultiply)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;

    png_set_bgr(png);
#ifdef PNG_IGNORE_ADLER32
    // As the editor's reader, which leaves the compressed bytes to every chunk's CRC.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_update_info(png, info);

    for (png_uint_32 y = 0; y < height; ++y)
    {
        auto* line = firstLine + lineStride * y;
        png_read_row(png, line, nullptr);

        if (premultiply)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*>(line);
            for (png_uint_32 x = 0; x < width; ++x)
                pixel[x].premultiply();
        }
    }

    png_read_end(png, nullptr);
    return true;
}

inline juce::Image readPlain(png_structp png, png_infop info, const Header& header)
{
    const bool hasAlpha = header.colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    juce::Image image(hasAlpha ? juce::Image::ARGB : juce::Image::RGB,
                      static_cast<int>(header.width), static_cast<int>(header.height), false);
    image.getProperties()->set("originalImageHadAlpha", hasAlpha);

    bool complete = false;
    {
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        complete = pixels.pixelStride == (hasAlpha ? 4 : 3)
                   && readRows(png, info, pixels.data, static_cast<size_t>(pixels.lineStride),
                               header.width, header.height, hasAlpha);
    }
    return complete ? image : juce::Image();
}

// Runs `read(png, info, header)` on a PNG whose header libpng read; `unreadable` otherwise.
template <typename Result, typename Read>
Result withHeader(const void* data, size_t size, Result unreadable, Read read)
{
    if (size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0)
        return unreadable;

    auto* png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, ignoreWarning);
    if (png == nullptr)
        return unreadable;

    auto* info = png_create_info_struct(png);
    MemorySource source{ static_cast<const juce::uint8*>(data), size, 0 };
    png_set_read_fn(png, &source, readFromMemory);

    auto result = unreadable;
    Header header;
    if (info != nullptr && readHeader(png, info, header))
        result = read(png, info, header);

    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return result;
}
} // namespace libpng

// A plain PNG's image (null if it is damaged), a null image for a PNG whose header cannot be
// read, or nothing for a valid PNG of another kind.
inline std::optional<juce::Image> readPngWithLibpng(const void* data, size_t size)
{
    return libpng::withHeader(data, size, std::optional<juce::Image>(juce::Image()),
                              [](png_structp png, png_infop info, const libpng::Header& header) {
                                  return header.isPlain()
                                             ? std::optional(libpng::readPlain(png, info, header))
                                             : std::nullopt;
                              });
}

// What libpng makes of a PNG's header: whether it reads it, and whether the picture is plain.
struct LibpngHeader
{
    bool readable = false;
    bool plain = false;
};

inline LibpngHeader readHeaderWithLibpng(const void* data, size_t size)
{
    return libpng::withHeader(data, size, LibpngHeader(),
                              [](png_structp, png_infop, const libpng::Header& header) {
                                  return LibpngHeader{ true, header.isPlain() };
                              });
}
} // namespace oxbloom::test
