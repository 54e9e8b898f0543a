// Film strips whose frames are inflated when something reads their rows, so that an editor holds
// the frames it shows rather than every frame of every control.
#pragma once

#include "editor/pictures/PngChunks.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace oxbloom
{
// The picture in a film strip PNG that carries a frame index (FilmStripFormat.h): the
// same size, format, properties and pixels as decodePicture gives, but each frame is inflated
// when a paint (any Image::BitmapData) first reads its rows, and only the most recent frames are
// kept. Nothing for a PNG without an index or with one that does not fit the picture; the caller
// then decodes it whole. `data` must outlive the image, as the embedded pictures do.
std::optional<juce::Image> openFilmStrip(const void* data, size_t size);

class FilmStripPixelData final : public juce::ImagePixelData
{
public:
    // How many frames a strip keeps: more than one editor shows of any strip at once.
    static constexpr size_t framesKept = 8;

    // `frameStarts`: each frame's offset in the zlib stream, from the index; `firstChunk`: the
    // file offset of the first IDAT chunk, one chunk a frame; `streamSize`: the zlib stream's.
    FilmStripPixelData(const png::uint8* file, size_t fileSize, const png::ImageHeader& header,
                       int rowsPerFrame, std::vector<size_t> frameStarts, size_t firstChunk,
                       size_t streamSize);

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    void initialiseBitmapData(juce::Image::BitmapData&, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode) override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;

    // For tests and benchmarks: how many frames are held, and whether the strip was decoded whole
    // instead (a frame that did not inflate on its own, or a write to the pixels).
    size_t framesHeld() const;
    bool isDecodedWhole() const;

private:
    struct Frame
    {
        int index;
        std::vector<png::uint8> pixels;
    };

    std::shared_ptr<const Frame> frameLocked(int index);
    std::optional<std::vector<png::uint8>> inflateFrame(int index) const;
    juce::Image& wholeLocked();
    void serveFromWhole(juce::Image::BitmapData&, int x, int y,
                        juce::Image::BitmapData::ReadWriteMode);

    const png::uint8* file;
    const size_t fileSize;
    const png::ImageHeader header;
    const int rowsPerFrame, pixelStride, lineStride;
    const std::vector<size_t> frameStarts;
    const size_t firstChunk, streamSize;

    mutable std::mutex lock;                          // guards what follows
    std::vector<std::shared_ptr<const Frame>> recent; // least recently used first
    juce::Image whole;

    JUCE_LEAK_DETECTOR(FilmStripPixelData)
};
} // namespace oxbloom
