// Damaged and hostile inputs: headers that claim more samples than the files hold, impossible
// channel counts and sample sizes, state files that never end, and float inputs holding NaN and
// infinity. Each gives a one-line error and no output, or the audio the file really holds, and
// none crashes or hangs.
#include "RenderTestSupport.h"
#include "RendererFormats.h"

#include <algorithm>
#include <functional>
#include <limits>

using namespace oxbloom::test;

namespace
{
constexpr double inputRate = 44100.0;
constexpr int numFrames = 22050;

// Where a four-letter chunk tag starts in a file's bytes; -1 when it is missing.
int offsetOf(const juce::MemoryBlock& bytes, const char* tag)
{
    const auto* data = static_cast<const char*>(bytes.getData());
    const auto* end = data + bytes.getSize();
    const auto* found = std::search(data, end, tag, tag + 4);
    return found == end ? -1 : static_cast<int>(found - data);
}

// Writes a header field of the value's own size (two or four bytes) in the given byte order.
template <typename Field>
void putLittleEndian(juce::MemoryBlock& bytes, int offset, Field value)
{
    const auto stored = juce::ByteOrder::swapIfBigEndian(value);
    bytes.copyFrom(&stored, offset, sizeof(stored));
}

template <typename Field>
void putBigEndian(juce::MemoryBlock& bytes, int offset, Field value)
{
    const auto stored = juce::ByteOrder::swapIfLittleEndian(value);
    bytes.copyFrom(&stored, offset, sizeof(stored));
}

// Appends a second 'data' chunk that claims `claimedBytes` and holds a copy of the first
// `heldBytes` bytes of the first chunk's samples.
void appendDataChunk(juce::MemoryBlock& bytes, juce::uint32 claimedBytes, int heldBytes)
{
    const auto samples = static_cast<size_t>(offsetOf(bytes, "data") + 8);
    juce::MemoryBlock chunk("data", 4);
    chunk.setSize(8, true);
    putLittleEndian(chunk, 4, claimedBytes);
    chunk.append(static_cast<const char*>(bytes.getData()) + samples,
                 static_cast<size_t>(heldBytes));
    bytes.append(chunk.getData(), chunk.getSize());
}

class DamagedInput : public ::testing::Test
{
protected:
    ScratchFolder folder;
    RendererFormats formats;
};
} // namespace

// Each file is written whole, then damaged. A file the renderer refuses gives one line, exit 1
// and no output; a file whose header claims more frames than it holds gives a dry render of
// exactly the frames present, identical to the intact file's first frames, and a note of both
// numbers.
TEST_F(DamagedInput, EachDamagedFileGivesACleanErrorOrTheAudioItHolds)
{
    struct DamageCase
    {
        const char* what;
        const char* name;
        int bits;
        std::function<void(juce::MemoryBlock&)> damage;
        const char* error;     // nullptr: renders what the file holds
        juce::int64 claimed;   // frames the damaged header claims
        juce::int64 held;      // -1: whatever decodes, fewer than claimed
        const char* stateFile; // --state, when the damage is there
    };
    const DamageCase cases[] = {
        { "WAV cut short, half a frame at the end", "cut.wav", 16,
          [](juce::MemoryBlock& bytes)
          { bytes.setSize(static_cast<size_t>(offsetOf(bytes, "data") + 8 + 10000 * 4 + 2)); },
          nullptr, numFrames, 10000, nullptr },
        { "WAV with placeholder sizes", "placeholder.wav", 16,
          [](juce::MemoryBlock& bytes)
          {
              putLittleEndian(bytes, 4, juce::uint32{ 0xffffffff });
              putLittleEndian(bytes, offsetOf(bytes, "data") + 4, juce::uint32{ 0xffffffff });
          },
          nullptr, 0xffffffffLL / 4, numFrames, nullptr },
        { "AIFF whose frame count is too large", "count.aiff", 24,
          [](juce::MemoryBlock& bytes)
          { putBigEndian(bytes, offsetOf(bytes, "COMM") + 10, juce::uint32{ 1000000 }); },
          nullptr, 1000000, numFrames, nullptr },
        { "AIFF whose frame count fills 32 bits", "full-count.aiff", 16,
          [](juce::MemoryBlock& bytes)
          { putBigEndian(bytes, offsetOf(bytes, "COMM") + 10, juce::uint32{ 0xffffffff }); },
          nullptr, 0xffffffffLL, numFrames, nullptr },
        { "AIFF cut short", "cut.aiff", 24,
          [](juce::MemoryBlock& bytes)
          { bytes.setSize(static_cast<size_t>(offsetOf(bytes, "SSND") + 16 + 5000 * 6)); },
          nullptr, numFrames, 5000, nullptr },
        // libsndfile refuses a WAV with two 'data' chunks; JUCE's reader takes the second and
        // would believe its length, reading silence far past the file's end.
        { "WAV whose second data chunk claims more than the file holds", "second-claims.wav", 16,
          [](juce::MemoryBlock& bytes)
          {
              appendDataChunk(bytes, 0x7ffffff0, 200);
              putLittleEndian(bytes, 4, static_cast<juce::uint32>(bytes.getSize() - 8));
          },
          nullptr, 0x7ffffff0 / 4, 50, nullptr },
        { "WAV whose first data chunk claims more than the file holds", "first-claims.wav", 16,
          [](juce::MemoryBlock& bytes)
          {
              putLittleEndian(bytes, offsetOf(bytes, "data") + 4, juce::uint32{ 0x7ffffff0 });
              appendDataChunk(bytes, 200, 200);
              putLittleEndian(bytes, 4, static_cast<juce::uint32>(bytes.getSize() - 8));
          },
          nullptr, 0x7ffffff0 / 4, numFrames + 52, nullptr },
        { "FLAC cut short", "cut.flac", 24,
          [](juce::MemoryBlock& bytes) { bytes.setSize(bytes.getSize() * 6 / 10); }, nullptr,
          numFrames, -1, nullptr },
        { "WAV claiming 65535 channels", "channels.wav", 16,
          [](juce::MemoryBlock& bytes)
          { putLittleEndian(bytes, offsetOf(bytes, "fmt ") + 10, juce::uint16{ 0xffff }); },
          "is not a readable audio file", 0, 0, nullptr },
        { "WAV claiming 3 channels", "three.wav", 16,
          [](juce::MemoryBlock& bytes)
          { putLittleEndian(bytes, offsetOf(bytes, "fmt ") + 10, juce::uint16{ 3 }); },
          "has 3 channels; Oxbloom takes mono or stereo audio", 0, 0, nullptr },
        { "WAV at 5 MHz", "rate.wav", 16,
          [](juce::MemoryBlock& bytes)
          { putLittleEndian(bytes, offsetOf(bytes, "fmt ") + 12, juce::uint32{ 5000000 }); },
          "declares an impossible sample rate of 5000000 Hz", 0, 0, nullptr },
        { "AIFF with 99-bit samples", "bits.aiff", 16,
          [](juce::MemoryBlock& bytes)
          { putBigEndian(bytes, offsetOf(bytes, "COMM") + 14, juce::uint16{ 99 }); },
          "is not a readable audio file", 0, 0, nullptr },
#if !JUCE_WINDOWS
        { "state file that never ends", "state-input.wav", 16, [](juce::MemoryBlock&) {},
          "does not end within 16 MB", 0, 0, "/dev/zero" },
#endif
        { "state file larger than any state", "big-state-input.wav", 16, [](juce::MemoryBlock&) {},
          "is larger than 16 MB", 0, 0, "big.vstpreset" },
    };

    // Sparse: the size is there without the bytes.
    const auto bigState = folder.file("big.vstpreset");
    {
        juce::FileOutputStream stream(bigState);
        ASSERT_TRUE(stream.openedOk());
        ASSERT_TRUE(stream.setPosition(17 * 1024 * 1024));
        stream.writeByte(0);
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto input = folder.file(c.name);
        const auto output = folder.file(juce::String(c.name) + ".wav");
        auto* format = formats.findFormatForFileExtension(input.getFileExtension());
        ASSERT_TRUE(
            writeAudio(*format, input, testSignal(2, numFrames, inputRate), inputRate, c.bits));
        const auto intact = readAudio(formats, input);

        juce::MemoryBlock bytes;
        ASSERT_TRUE(input.loadFileAsData(bytes));
        c.damage(bytes);
        ASSERT_TRUE(input.replaceWithData(bytes.getData(), bytes.getSize()));

        juce::StringArray args{ path(input), path(output), "--quiet" };
        if (c.stateFile != nullptr)
            args.addArray({ "--state", folder.file(c.stateFile).getFullPathName() });
        else
            args.add("--dry");
        const auto run = runRenderer(args);

        if (c.error != nullptr)
        {
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_TRUE(run.output.contains(c.error)) << run.output;
            EXPECT_EQ(run.output.trimEnd().indexOfChar('\n'), -1) << run.output;
            EXPECT_FALSE(output.exists());
            continue;
        }

        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto claim = "claims " + juce::String(c.claimed) + " samples but holds ";
        ASSERT_TRUE(run.output.contains(claim)) << run.output;
        const auto held = run.output.fromFirstOccurrenceOf(claim, false, false).getLargeIntValue();
        if (c.held >= 0)
            EXPECT_EQ(held, c.held);
        else
            EXPECT_TRUE(held > numFrames / 3 && held < c.claimed) << held;

        ASSERT_LT(output.getSize(), 1 << 20) << "no more than the file holds is written";
        auto rendered = readAudio(formats, output).samples;
        ASSERT_EQ(rendered.getNumSamples(), held);
        // What follows the intact file's frames (a second chunk read as samples) is not compared.
        const auto compared = static_cast<int>(std::min<juce::int64>(held, numFrames));
        rendered.setSize(2, compared, true);
        juce::AudioBuffer<float> present(2, compared);
        for (int channel = 0; channel < 2; ++channel)
            present.copyFrom(channel, 0, intact.samples, channel, 0, compared);
        EXPECT_EQ(largestDifference(rendered, present), 0.0f);
    }
    const auto names = folder.names();
    for (const auto& name : names)
        EXPECT_FALSE(name.startsWith(".")) << "a temporary file was left behind: " << name;
}

// NaN and infinite input samples become silence, through the plug-in, without it and in the
// picture; each run reports how many there were and where the first was.
TEST_F(DamagedInput, NonFiniteSamplesAreSilencedAndReported)
{
    auto signal = testSignal(2, numFrames, inputRate);
    signal.setSample(1, 1000, std::numeric_limits<float>::quiet_NaN());
    signal.setSample(0, 1500, std::numeric_limits<float>::infinity());
    signal.setSample(1, 2000, -std::numeric_limits<float>::infinity());
    signal.setSample(0, 3000, std::numeric_limits<float>::quiet_NaN());
    const auto input = folder.file("holes.wav");
    ASSERT_TRUE(
        writeAudio(*formats.findFormatForFileExtension("wav"), input, signal, inputRate, 32));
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

// A WAV with a second 'data' chunk, which libsndfile refuses as incomplete, renders through
// JUCE's WAV reader with a note: appended after the end its header states, the file's own
// samples; inside it, the last chunk's, as JUCE's reader takes them.
TEST_F(DamagedInput, AWavWithTwoDataChunksRendersThroughJucesReader)
{
    auto& wav = *formats.findFormatForFileExtension("wav");
    const auto firstFile = folder.file("first.wav");
    const auto secondFile = folder.file("second.wav");
    ASSERT_TRUE(writeAudio(wav, firstFile, testSignal(2, numFrames, inputRate), inputRate, 16));
    ASSERT_TRUE(
        writeAudio(wav, secondFile, testSignal(2, numFrames / 3, 2.0 * inputRate), inputRate, 16));

    juce::MemoryBlock firstBytes, secondBytes;
    ASSERT_TRUE(firstFile.loadFileAsData(firstBytes));
    ASSERT_TRUE(secondFile.loadFileAsData(secondBytes));
    const auto secondChunk = offsetOf(secondBytes, "data");
    ASSERT_GE(secondChunk, 0);

    struct TwoChunkCase
    {
        const char* what;
        bool headerCoversBoth;
        juce::File heard;
    };
    const TwoChunkCase cases[] = { { "appended after the header's end", false, firstFile },
                                   { "within the header's length", true, secondFile } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto bytes = firstBytes;
        bytes.append(static_cast<const char*>(secondBytes.getData()) + secondChunk,
                     secondBytes.getSize() - static_cast<size_t>(secondChunk));
        if (c.headerCoversBoth)
            putLittleEndian(bytes, 4, static_cast<juce::uint32>(bytes.getSize() - 8));
        const auto input = folder.file("two-chunks.wav");
        ASSERT_TRUE(input.replaceWithData(bytes.getData(), bytes.getSize()));

        const auto output = folder.file("two-chunks-out.wav");
        const auto run = runRenderer({ path(input), path(output), "--quiet", "--dry" });
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.output.contains("is not a file libsndfile reads (its header does not "
                                        "describe its audio completely"))
            << run.output;
        EXPECT_TRUE(run.output.contains("read with JUCE's reader instead (WAV file)"))
            << run.output;

        const auto rendered = readAudio(formats, output);
        const auto expected = readAudio(formats, c.heard);
        ASSERT_EQ(rendered.samples.getNumSamples(), expected.samples.getNumSamples());
        EXPECT_EQ(largestDifference(rendered.samples, expected.samples), 0.0f);
        output.deleteFile();
    }
}

#if !JUCE_WINDOWS
// An MP3 whose frames are all damaged: one line in the renderer's own words, nothing from the
// MP3 decoder, and no output.
TEST_F(DamagedInput, AnMp3WithNoFrameToDecodeGivesOneLineOfOurOwn)
{
    // An ID3 tag, as MP3 files open with, then nothing a decoder can find a frame in.
    juce::MemoryBlock bytes;
    const char tag[10] = { 'I', 'D', '3', 4, 0, 0, 0, 0, 0x1f, 0 };
    bytes.append(tag, sizeof(tag));
    bytes.setSize(12000, true);

    for (const char* name : { "garbage.mp3", "garbage-named-otherwise.dat" })
    {
        SCOPED_TRACE(name);
        const auto input = folder.file(name);
        ASSERT_TRUE(input.replaceWithData(bytes.getData(), bytes.getSize()));
        const auto output = folder.file("garbage-out.wav");
        const auto run = runRenderer({ path(input), path(output), "--quiet" });
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_EQ(run.output.trimEnd(),
                  "oxbloom-render: error: input '" + path(input)
                      + "' is not a readable audio file (no MPEG audio frame could be decoded)");
        EXPECT_FALSE(output.exists());
    }
}
#endif
