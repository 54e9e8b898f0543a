// Small PNGs written by libpng with a chosen row filter, colour type and interlacing, for tests
// that hold the editor's PNG readers to libpng's reading.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

namespace oxbloom::test
{
// Builds small test PNGs in memory. writePng takes the layout from a PngSpec, hands libpng the
// header with an optional palette and tRNS chunk, then feeds it rows generated by testPixels and
// returns the bytes collected in a vector. The noise starts from a fixed seed, so equal specs give
// equal pixels. An empty vector means libpng reported an error.
struct PngSpec
{
    int width = 1;
    int height = 1;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    int filters = PNG_ALL_FILTERS; // PNG_FILTER_* flags libpng may choose from, row by row
    bool interlaced = false;
    bool withTransparencyChunk = false; // a tRNS chunk naming one colour transparent
};

// Pixels that exercise every filter: gradients, noise and edges, different in every channel.
inline std::vector<std::uint8_t> testPixels(const PngSpec& spec, int channels)
{
    // Whole bytes per sample: 1 at depth 8, 2 at depth 16.
    const auto bytesPerSample = spec.bitDepth / 8;
    std::vector<std::uint8_t> pixels(
        static_cast<size_t>(spec.width * spec.height * channels * bytesPerSample));
    std::uint32_t noise = 12345;
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        const auto x = static_cast<std::uint32_t>(i % static_cast<size_t>(spec.width * channels));
        // Runs of 7 bytes: one of noise, then two of gradient, so bytes 0 to 6 are noise and 7 to
        // 20 are ramp. The i / 97 term shifts the ramp slowly down the picture. With 16 samples a
        // row, byte 100 has x = 4 and becomes 4 * 5 + 1 = 21.
        pixels[i] = static_cast<std::uint8_t>((i / 7) % 3 == 0 ? noise >> 24 : x * 5 + i / 97);
    }
    return pixels;
}

inline std::vector<std::uint8_t> writePng(const PngSpec& spec)
{
    const int channels = spec.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : spec.colourType == PNG_COLOR_TYPE_RGB     ? 3
                                                                     : 1;
    std::vector<std::uint8_t> out;
    auto* png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png_create_info_struct(png);
    // With no error handler passed above, libpng's default one jumps back here, so this must
    // precede the calls that write.
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }

    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length)
        {
            // The lambda captures nothing, as libpng needs a plain function pointer; the output
            // vector arrives through the io pointer instead.
            auto& bytes = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            bytes.insert(bytes.end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width),
                 static_cast<png_uint_32>(spec.height), spec.bitDepth, spec.colourType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    png_color palette[256];
    if (spec.colourType == PNG_COLOR_TYPE_PALETTE)
    {
        // All 256 entries are filled because an 8-bit pixel can hold any index. Entry 100 is (100,
        // 155, 44), its blue being 300 wrapped to a byte.
        for (int i = 0; i < 256; ++i)
            palette[i] = { static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                           static_cast<png_byte>(i * 3) };
        png_set_PLTE(png, info, palette, 256);
    }
    png_color_16 transparent{};
    if (spec.withTransparencyChunk)
        png_set_tRNS(png, info, nullptr, 0, &transparent);

    png_set_filter(png, PNG_FILTER_TYPE_BASE, spec.filters);
    // Writes out the header chunks, so the palette and tRNS must be set before this call.
    png_write_info(png, info);

    auto pixels = testPixels(spec, channels);
    const auto rowBytes = static_cast<size_t>(spec.width * channels * spec.bitDepth / 8);
    std::vector<png_bytep> rows;
    for (int y = 0; y < spec.height; ++y)
        rows.push_back(pixels.data() + rowBytes * static_cast<size_t>(y));
    // Takes the whole picture at once because libpng then runs the Adam7 passes itself. The row
    // pointers lead into `pixels`, which has to stay alive and unresized until here.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
} // namespace oxbloom::test
