// The editor's picture decoder against JUCE's PNG loader: the same pixels for every embedded
// picture, and damaged data refused without reading outside it.
#include "editor/PictureDecoder.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

using namespace oxbloom;

namespace
{
std::vector<juce::uint8> embedded(const char* name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource(name, size);
    return { reinterpret_cast<const juce::uint8*>(data),
             reinterpret_cast<const juce::uint8*>(data) + size };
}

// Every byte of every line, so a swapped channel or a missed premultiplication shows.
::testing::AssertionResult samePixels(const juce::Image& actual, const juce::Image& expected)
{
    if (actual.getFormat() != expected.getFormat() || actual.getBounds() != expected.getBounds())
        return ::testing::AssertionFailure() << "format or size differs";

    const juce::Image::BitmapData a(actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData e(expected, juce::Image::BitmapData::readOnly);
    const auto lineBytes = static_cast<size_t>(expected.getWidth() * e.pixelStride);
    for (int y = 0; y < expected.getHeight(); ++y)
        if (std::memcmp(a.getLinePointer(y), e.getLinePointer(y), lineBytes) != 0)
            return ::testing::AssertionFailure() << "line " << y << " differs";
    return ::testing::AssertionSuccess();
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
        EXPECT_TRUE(samePixels(ours, juces));
        EXPECT_EQ(ours.getProperties()->getWithDefault("originalImageHadAlpha", "unset"),
                  juces.getProperties()->getWithDefault("originalImageHadAlpha", "unset"));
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
