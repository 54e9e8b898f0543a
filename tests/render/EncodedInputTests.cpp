// Inputs made by Debian's encoders (lame, oggenc, opusenc, flac) from one WAV: the renderer reads
// each through libsndfile, runs it through the plug-in, and keeps its rate, channels and length.
#include "RenderTestSupport.h"
#include "RendererFormats.h"

using namespace oxbloom::test;

namespace
{
// Runs an encoder and waits for it; false when it is missing or fails.
bool encode(const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;
    process.readAllProcessOutput();
    return process.waitForProcessToFinish(60000) && process.getExitCode() == 0;
}

bool onPath(const juce::String& program)
{
    return encode({ "sh", "-c", "command -v " + program });
}
} // namespace

TEST(EncodedInput, Mp3OggOpusAndFlacRenderThroughThePlugin)
{
    ScratchFolder folder;
    RendererFormats formats;
    constexpr double encodedRate = 48000.0;
    constexpr int encodedFrames = 48000;
    const auto wav = folder.file("source.wav");
    ASSERT_TRUE(writeAudio(*formats.findFormatForFileExtension("wav"), wav,
                           testSignal(2, encodedFrames, encodedRate), encodedRate, 16));
    const auto source = wav.getFullPathName();

    struct EncodedCase
    {
        const char* encoder;
        const char* name;
        juce::StringArray arguments; // the encoder's, before the input and output names
    };
    const EncodedCase cases[] = {
        { "lame", "in.mp3", { "--quiet", "-b", "192" } },
        { "oggenc", "in.ogg", { "--quiet", "-q", "6", "-o" } },
        { "opusenc", "in.opus", { "--quiet" } },
        { "flac", "in.flac", { "--silent", "-o" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!onPath(c.encoder))
        {
            ADD_FAILURE() << c.encoder << " is missing (tools/scripts/packages.sh installs it)";
            continue;
        }

        const auto encoded = folder.file(c.name);
        juce::StringArray command{ c.encoder };
        command.addArray(c.arguments);
        // oggenc and flac take "-o OUT IN", lame and opusenc "IN OUT".
        if (c.arguments.contains("-o"))
            command.addArray({ encoded.getFullPathName(), source });
        else
            command.addArray({ source, encoded.getFullPathName() });
        ASSERT_TRUE(encode(command)) << command.joinIntoString(" ");

        const auto output = folder.file(juce::String(c.name) + ".wav");
        const auto run = runRenderer(
            { encoded.getFullPathName(), output.getFullPathName(), "--quiet", "--set", "Age=10" });
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(run.output.contains("claims")) << run.output;

        const auto rendered = readAudio(formats, output);
        EXPECT_EQ(rendered.sampleRate, encodedRate);
        EXPECT_EQ(rendered.bitsPerSample, juce::String(c.name).endsWith("flac") ? 16 : 24);
        ASSERT_EQ(rendered.samples.getNumChannels(), 2);
        // The decoders drop the encoders' padding (LAME's gapless header, Ogg and Opus granules).
        EXPECT_EQ(rendered.samples.getNumSamples(), encodedFrames);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_GT(rendered.samples.getRMSLevel(channel, 0, rendered.samples.getNumSamples()),
                      0.05f);
    }
}
