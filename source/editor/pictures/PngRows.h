// Undoing a PNG's row filters and storing the rows as JUCE's pixels, for the editor's two PNG
// readers.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace oxbloom::png
{
using juce::uint32;
using juce::uint64;
using juce::uint8;

inline uint8 paethPredictor(int left, int up, int upLeft)
{
    const int toLeft = std::abs(up - upLeft);
    const int toUp = std::abs(left - upLeft);
    const int toUpLeft = std::abs(left + up - 2 * upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return static_cast<uint8>(left);
    return static_cast<uint8>(toUp <= toUpLeft ? up : upLeft);
}

// Undoes one row's filter from `in` into `out`; `prior` is the row above, already unfiltered.
template <size_t bpp>
inline bool unfilterRow(uint8 filter, const uint8* in, uint8* out, const uint8* prior, size_t n)
{
    switch (filter)
    {
    case 0:
        std::memcpy(out, in, n);
        return true;
    case 1:
        std::memcpy(out, in, bpp);
        for (size_t i = bpp; i < n; ++i)
            out[i] = static_cast<uint8>(in[i] + out[i - bpp]);
        return true;
    case 2:
    {
        // Eight bytes at a time: add the low seven bits of each byte, then fix the top bits,
        // so no carry crosses from one byte into the next.
        constexpr uint64 low = 0x7f7f7f7f7f7f7f7full, high = ~low;
        size_t i = 0;
        for (; i + 8 <= n; i += 8)
        {
            uint64 a, b;
            std::memcpy(&a, in + i, 8);
            std::memcpy(&b, prior + i, 8);
            const uint64 sum = ((a & low) + (b & low)) ^ ((a ^ b) & high);
            std::memcpy(out + i, &sum, 8);
        }
        for (; i < n; ++i)
            out[i] = static_cast<uint8>(in[i] + prior[i]);
        return true;
    }
    case 3:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = static_cast<uint8>(in[i] + (prior[i] >> 1));
        for (size_t i = bpp; i < n; ++i)
            out[i] = static_cast<uint8>(in[i] + ((out[i - bpp] + prior[i]) >> 1));
        return true;
    case 4:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = static_cast<uint8>(in[i] + prior[i]);
        for (size_t i = bpp; i < n; ++i)
            out[i] =
                static_cast<uint8>(in[i] + paethPredictor(out[i - bpp], prior[i], prior[i - bpp]));
        return true;
    default:
        return false;
    }
}

// RGBA in PNG's order to JUCE's premultiplied ARGB, as JUCE's loader converts it.
inline void storeRow(const uint8* rgba, juce::PixelARGB* out, uint32 width)
{
    for (uint32 x = 0; x < width; ++x, rgba += 4)
    {
        out[x].setARGB(rgba[3], rgba[0], rgba[1], rgba[2]);
        out[x].premultiply();
    }
}

inline void storeRow(const uint8* rgb, juce::PixelRGB* out, uint32 width)
{
    for (uint32 x = 0; x < width; ++x, rgb += 3)
        out[x].setARGB(0xff, rgb[0], rgb[1], rgb[2]);
}

// Undoes the filters of `rows` inflated rows at `filtered` (each led by its filter byte, the
// first with no row above it) and stores each as JUCE's pixels at `lineOf(y)`, row by row: row y
// is read before line y is written, so the rows may sit at the end of the lines' own memory.
// False at a row with an unknown filter.
template <typename Pixel, size_t bpp, typename LineOf>
bool unfilterRows(const uint8* filtered, size_t rows, uint32 width, LineOf lineOf)
{
    const auto rowBytes = size_t{ width } * bpp;
    std::vector<uint8> buffer(3 * rowBytes, 0); // two rows in turn, and zeros above the first
    const uint8* prior = buffer.data() + 2 * rowBytes;
    for (size_t y = 0; y < rows; ++y)
    {
        const auto* line = filtered + (rowBytes + 1) * y;
        auto* row = buffer.data() + (y % 2) * rowBytes;
        if (!unfilterRow<bpp>(line[0], line + 1, row, prior, rowBytes))
            return false;
        storeRow(row, reinterpret_cast<Pixel*>(lineOf(y)), width);
        prior = row;
    }
    return true;
}

} // namespace oxbloom::png
