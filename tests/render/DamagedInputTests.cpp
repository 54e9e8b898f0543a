// Inputs whose headers claim more samples than the files hold, and float inputs holding NaN and
// infinity: the renderer reads only what is there, writes only finite samples, and says so.
#include "RenderTestSupport.h"
#include "RendererFormats.h"

#include <algorithm>
#include <functional>
#include <limits>

using namespace oxbloom::test;

namespace
{
constexpr double rate = 44100.0;
constexpr int numFrames = 22050;

juce::String path(const juce::File& file)
{
    return file.getFullPathName();
}

// Where a four-letter chunk tag starts in a file's bytes; -1 when it is missing.
int offsetOf(const juce::MemoryBlock& bytes, const char* tag)
{
    const auto* data = static_cast<const char*>(bytes.getData());
    const auto* end = data + bytes.getSize();
    const auto* found = std::search(data, end, tag, tag + 4);
    return found == end ? -1 : static_cast<int>(found - data);
}

void putLittleEndian(juce::MemoryBlock& bytes, int offset, juce::uint32 value)
{
    const auto stored = juce::ByteOrder::swapIfBigEndian(value);
    bytes.copyFrom(&stored, offset, 4);
}

void putBigEndian(juce::MemoryBlock& bytes, int offset, juce::uint32 value)
{
    const auto stored = juce::ByteOrder::swapIfLittleEndian(value);
    bytes.copyFrom(&stored, offset, 4);
}

class DamagedInput : public ::testing::Test
{
protected:
    ScratchFolder folder;
    RendererFormats formats;
};
} // namespace

// Each file is written whole, then its header is made to claim more than the file holds. A dry
// render writes exactly the frames present, identical to the intact file's first frames, and
// notes both numbers.
TEST_F(DamagedInput, AFileHoldingFewerFramesThanItsHeaderClaimsRendersWhatItHolds)
{
    struct LengthCase
    {
        const char* what;
        const char* name;
        int bits;
        std::function<void(juce::MemoryBlock&)> damage;
        juce::int64 claimed;
        juce::int64 held; // -1: whatever decodes, fewer than claimed
    };
    const LengthCase cases[] = {
        { "WAV cut short, half a frame at the end", "cut.wav", 16,
          [](juce::MemoryBlock& bytes)
          { bytes.setSize(static_cast<size_t>(offsetOf(bytes, "data") + 8 + 10000 * 4 + 2)); },
          numFrames, 10000 },
        { "WAV with placeholder sizes", "placeholder.wav", 16,
          [](juce::MemoryBlock& bytes)
          {
              putLittleEndian(bytes, 4, 0xffffffff);
              putLittleEndian(bytes, offsetOf(bytes, "data") + 4, 0xffffffff);
          },
          0xffffffffLL / 4, numFrames },
        { "AIFF whose frame count is too large", "count.aiff", 24,
          [](juce::MemoryBlock& bytes)
          { putBigEndian(bytes, offsetOf(bytes, "COMM") + 10, 1000000); },
          1000000, numFrames },
        { "AIFF whose frame count fills 32 bits", "full-count.aiff", 16,
          [](juce::MemoryBlock& bytes)
          { putBigEndian(bytes, offsetOf(bytes, "COMM") + 10, 0xffffffff); },
          0xffffffffLL, numFrames },
        { "AIFF cut short", "cut.aiff", 24,
          [](juce::MemoryBlock& bytes)
          { bytes.setSize(static_cast<size_t>(offsetOf(bytes, "SSND") + 16 + 5000 * 6)); },
          numFrames, 5000 },
        { "FLAC cut short", "cut.flac", 24,
          [](juce::MemoryBlock& bytes) { bytes.setSize(bytes.getSize() * 6 / 10); }, numFrames,
          -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto input = folder.file(c.name);
        const auto output = folder.file(juce::String(c.name) + ".wav");
        auto* format = formats.findFormatForFileExtension(input.getFileExtension());
        ASSERT_TRUE(writeAudio(*format, input, testSignal(2, numFrames, rate), rate, c.bits));
        const auto intact = readAudio(formats, input);

        juce::MemoryBlock bytes;
        ASSERT_TRUE(input.loadFileAsData(bytes));
        c.damage(bytes);
        ASSERT_TRUE(input.replaceWithData(bytes.getData(), bytes.getSize()));

        const auto run = runRenderer({ path(input), path(output), "--dry", "--quiet" });
        ASSERT_EQ(run.exitCode, 0) << run.output;

        const auto claim = "claims " + juce::String(c.claimed) + " samples but holds ";
        ASSERT_TRUE(run.output.contains(claim)) << run.output;
        const auto held = run.output.fromFirstOccurrenceOf(claim, false, false).getLargeIntValue();
        if (c.held >= 0)
            EXPECT_EQ(held, c.held);
        else
            EXPECT_TRUE(held > numFrames / 3 && held < c.claimed) << held;

        ASSERT_LT(output.getSize(), 1 << 20) << "no more than the file holds is written";
        const auto rendered = readAudio(formats, output);
        ASSERT_EQ(rendered.samples.getNumSamples(), held);
        juce::AudioBuffer<float> present(2, static_cast<int>(held));
        for (int channel = 0; channel < 2; ++channel)
            present.copyFrom(channel, 0, intact.samples, channel, 0, static_cast<int>(held));
        EXPECT_EQ(largestDifference(rendered.samples, present), 0.0f);
    }
}

// NaN and infinite input samples become silence, through the plug-in, without it and in the
// picture; each run reports how many there were and where the first was.
TEST_F(DamagedInput, NonFiniteSamplesAreSilencedAndReported)
{
    auto signal = testSignal(2, numFrames, rate);
    signal.setSample(1, 1000, std::numeric_limits<float>::quiet_NaN());
    signal.setSample(0, 1500, std::numeric_limits<float>::infinity());
    signal.setSample(1, 2000, -std::numeric_limits<float>::infinity());
    signal.setSample(0, 3000, std::numeric_limits<float>::quiet_NaN());
    const auto input = folder.file("holes.wav");
    ASSERT_TRUE(writeAudio(*formats.findFormatForFileExtension("wav"), input, signal, rate, 32));
    ASSERT_TRUE(std::isnan(readAudio(formats, input).samples.getSample(1, 1000)))
        << "the input must hold the NaN it was given";

    const auto report =
        juce::String("4 non-finite samples (NaN or infinity), the first at sample 1000 (0.023 s) "
                     "in channel 2");

    struct NonFiniteCase
    {
        const char* what;
        juce::StringArray extraArgs;
    };
    const NonFiniteCase cases[] = { { "through the plug-in", {} }, { "dry", { "--dry" } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto output = folder.file("out.wav");
        juce::StringArray args{ path(input), path(output), "--quiet" };
        args.addArray(c.extraArgs);
        const auto run = runRenderer(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.output.contains(report)) << run.output;

        const auto rendered = readAudio(formats, output);
        ASSERT_EQ(rendered.samples.getNumSamples(), numFrames);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < numFrames; ++i)
                ASSERT_TRUE(std::isfinite(rendered.samples.getSample(channel, i)))
                    << "channel " << channel << ", sample " << i;
        output.deleteFile();
    }

    const auto picture = runRenderer(
        { "--picture", path(folder.file("holes.png")), path(input), path(input), "--quiet" });
    ASSERT_EQ(picture.exitCode, 0) << picture.output;
    EXPECT_TRUE(picture.output.contains(report)) << picture.output;
}
