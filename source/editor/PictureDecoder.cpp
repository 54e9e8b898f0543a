#include "editor/PictureDecoder.h"

#include "editor/PlainPngReader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace oxbloom
{

namespace
{
struct MemorySource
{
    const juce::uint8* data;
    size_t size;
    size_t position;
};

void readFromMemory(png_structp png, png_bytep destination, png_size_t length)
{
    auto& source = *static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source.size - source.position)
        png_error(png, "truncated");
    std::memcpy(destination, source.data + source.position, length);
    source.position += length;
}

// libpng reports errors by jumping back to the setjmp in the function that called it.
[[noreturn]] void jumpBack(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

struct PngHeader
{
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    bool hasTransparency = false;
};

// Only plain data between each setjmp and a jump back: nothing with a destructor to skip.
bool readHeader(png_structp png, png_infop info, PngHeader& header)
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
bool readRows(png_structp png, png_infop info, juce::uint8* firstLine, size_t lineStride,
              png_uint_32 width, png_uint_32 height, bool premultiply)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;

    png_set_bgr(png);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC already guards the compressed bytes; checking the inflated rows again
    // costs a sixth of the decode.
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

// 8-bit RGB or RGBA, not interlaced, no transparency chunk, at most 64 M pixels: what the
// editor's pictures are.
bool isPlain(const PngHeader& header)
{
    const bool rgb = header.colourType == PNG_COLOR_TYPE_RGB && !header.hasTransparency;
    const bool rgba = header.colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    const auto pixels = static_cast<juce::uint64>(header.width) * header.height;
    return (rgb || rgba) && header.bitDepth == 8 && header.interlace == PNG_INTERLACE_NONE
           && header.width > 0 && header.width <= plainPngMaxWidth && pixels > 0
           && pixels <= plainPngMaxPixels;
}

juce::Image readPlain(png_structp png, png_infop info, const PngHeader& header)
{
    const bool hasAlpha = header.colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    auto image =
        newPicture(hasAlpha, static_cast<int>(header.width), static_cast<int>(header.height));

    bool complete = false;
    {
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        complete = pixels.pixelStride == (hasAlpha ? 4 : 3)
                   && readRows(png, info, pixels.data, static_cast<size_t>(pixels.lineStride),
                               header.width, header.height, hasAlpha);
    }
    return complete ? image : juce::Image();
}

// JUCE's loader takes anything whose bytes 1 to 3 read "PNG" for a PNG.
bool looksLikePng(const void* data, size_t size)
{
    return size >= 4 && std::memcmp(static_cast<const char*>(data) + 1, "PNG", 3) == 0;
}

} // namespace

std::optional<juce::Image> readPngWithLibpng(const void* data, size_t size)
{
    if (size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0)
        return juce::Image();

    auto* png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, ignoreWarning);
    if (png == nullptr)
        return juce::Image();

    auto* info = png_create_info_struct(png);
    MemorySource source{ static_cast<const juce::uint8*>(data), size, 0 };
    png_set_read_fn(png, &source, readFromMemory);

    std::optional<juce::Image> result = juce::Image();
    PngHeader header;
    if (info != nullptr && readHeader(png, info, header))
        result = isPlain(header) ? std::optional(readPlain(png, info, header)) : std::nullopt;

    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return result;
}

juce::Image decodePicture(const void* data, size_t size)
{
    if (!looksLikePng(data, size))
        return juce::ImageFileFormat::loadFrom(data, size);

    if (auto image = readPlainPng(data, size))
        return *image;

    if (auto image = readPngWithLibpng(data, size))
        return *image;

    return juce::ImageFileFormat::loadFrom(data, size);
}
} // namespace oxbloom
