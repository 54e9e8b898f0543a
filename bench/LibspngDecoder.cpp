// libspng's reading of the embedded pictures, for the editor benchmark's comparison.
#include "LibspngDecoder.h"

#include "editor/pictures/WholePicture.h"

#if OXBLOOM_BENCH_LIBSPNG
#include <spng.h>

#include <memory>
#include <vector>

// Works in two stages: the header is checked and the picture allocated, then rows are pulled one
// by one and converted in place. Failure at either stage gives a null image, not a partly filled
// one.
juce::Image decodeWithLibspng(const void* data, size_t size)
{
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> context(
        spng_ctx_new(SPNG_CTX_IGNORE_ADLER32), &spng_ctx_free);
    spng_ihdr header{};
    // The null check must come first, as the later calls use the context. Only 8-bit RGB and RGBA
    // pass, which the 3 or 4 bytes per pixel below rely on.
    if (context == nullptr || spng_set_png_buffer(context.get(), data, size) != 0
        || spng_get_ihdr(context.get(), &header) != 0 || header.bit_depth != 8
        || (header.color_type != SPNG_COLOR_TYPE_TRUECOLOR
            && header.color_type != SPNG_COLOR_TYPE_TRUECOLOR_ALPHA))
        return {};

    const bool hasAlpha = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    const auto width = static_cast<int>(header.width);
    auto image = oxbloom::newPicture(hasAlpha, width, static_cast<int>(header.height));
    // With no output buffer, the progressive flag only sets up decoding; the loop below fetches
    // the rows.
    if (spng_decode_image(context.get(), nullptr, 0, hasAlpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8,
                          SPNG_DECODE_PROGRESSIVE)
        != 0)
        return {};

    // Rows arrive in PNG's byte order; each is converted to JUCE's as libpng's reading does.
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    // One row, reused: 100 RGBA pixels take 400 bytes, 100 RGB pixels 300.
    std::vector<juce::uint8> row(header.width * (hasAlpha ? 4u : 3u));
    spng_row_info info{};
    int error = 0;
    while ((error = spng_get_row_info(context.get(), &info)) == 0)
    {
        // The last row arrives together with SPNG_EOI, so the row is converted before the error is
        // looked at.
        error = spng_decode_row(context.get(), row.data(), row.size());
        auto* line = pixels.getLinePointer(static_cast<int>(info.row_num));
        for (int x = 0; x < width; ++x)
        {
            const auto* in = row.data() + x * (hasAlpha ? 4 : 3);
            if (hasAlpha)
            {
                auto& pixel = reinterpret_cast<juce::PixelARGB*>(line)[x];
                pixel.setARGB(in[3], in[0], in[1], in[2]);
                // JUCE's ARGB pixels hold colour already multiplied by alpha, while PNG's do not.
                pixel.premultiply();
            }
            else
            {
                reinterpret_cast<juce::PixelRGB*>(line)[x].setARGB(0xff, in[0], in[1], in[2]);
            }
        }
        if (error != 0)
            break;
    }
    return error == SPNG_EOI ? image : juce::Image();
}
#else
// Keeps decodeWith linking, since its switch names this function in either build.
juce::Image decodeWithLibspng(const void*, size_t)
{
    return {};
}
#endif
