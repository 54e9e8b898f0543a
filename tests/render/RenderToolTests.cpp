// oxbloom-render as its users meet it: errors, parameter names, file formats, layouts, saved
// states, the built-in demo and the comparison picture.
#include "AudioFiles.h"
#include "DemoPicture.h"
#include "RenderTestSupport.h"
#include "RendererFormats.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

using namespace oxbloom::test;

namespace
{
// The rate writeInput uses unless told otherwise; with its default half second, a file then holds
// 22050 frames.
constexpr double rate = 44100.0;

// The search resumes after the whole match, so matches never overlap: "aa" is found once in "aaa".
int occurrences(const juce::String& text, const juce::String& part)
{
    int count = 0;
    for (int at = text.indexOf(part); at >= 0; at = text.indexOf(at + part.length(), part))
        ++count;
    return count;
}

// A file that cannot be read gives an empty block rather than a failure, so a comparison means
// something only for files known to exist.
juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    return data;
}

// GoogleTest builds a new fixture for each test, so every test has its own scratch folder and the
// same file names can be used again from test to test. The helpers assert, which is why they
// return void; a fatal failure in one leaves that helper, and the test body carries on.
class RenderTool : public ::testing::Test
{
protected:
    // Writes a test signal in the format the file's extension names.
    void writeInput(const juce::File& file, int numChannels, double sampleRate = rate,
                    int bits = 24, double seconds = 0.5)
    {
        // The extension alone picks the format; one the formats do not know gives null, which must
        // be caught before it is dereferenced below.
        auto* format = formats.findFormatForFileExtension(file.getFileExtension());
        ASSERT_NE(format, nullptr);
        // writeAudio returns false when the format cannot make a writer for these channels, rate
        // and bits, so a depth the format lacks stops here and not in the render.
        ASSERT_TRUE(
            writeAudio(*format, file,
                       testSignal(numChannels, static_cast<int>(seconds * sampleRate), sampleRate),
                       sampleRate, bits));
    }

    // Renders and expects success.
    void render(const juce::StringArray& args)
    {
        // --quiet goes last, so args must not contain "--", after which it would count as a file
        // name, nor end in an option still waiting for its value.
        auto all = args;
        all.add("--quiet");
        const auto result = runRenderer(all);
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }

    // Deleted with all its contents when the fixture goes, whether the test passed or failed.
    ScratchFolder folder;
    // Used both to write the inputs and to read the results back.
    RendererFormats formats;
};
} // namespace

// Every failure is one line naming the problem, a non-zero exit, and no file left behind.
TEST_F(RenderTool, EachErrorExitsNonZeroWithItsMessageAndLeavesNoOutput)
{
    // The valid input: cases that are about an option or an output use it, so nothing else is
    // wrong with their command line.
    writeInput(folder.file("in.wav"), 2);
    writeInput(folder.file("surround.wav"), 3);
    // These two files exist but hold plain text, so the refusal has to come from reading their
    // contents and not from a missing file.
    folder.file("notes.wav").replaceWithText("not audio at all");
    folder.file("state.bin").replaceWithText("not a state");
    // Stands in turn for an input, an output and an --out-dir target.
    folder.file("sub").createDirectory();

    const auto in = path(folder.file("in.wav"));
    const auto out = path(folder.file("out.wav"));

    struct ErrorCase
    {
        const char* what;
        juce::StringArray args;
        // A part of the expected line, looked up with contains, so a case can give just the piece
        // that matters.
        const char* message;
        // Scripts can tell the two codes apart: an absent input or Age=30.5 exits with 1, an
        // unknown option or --block 0 with 2.
        int exitCode;
    };
    // The cases share one folder and must leave it as it was, so their order does not matter.
    // Range cases sit just past the limits: Age ends at 30.00 and gets 30.5, Input starts at
    // -20.00 and gets -21. After "--" the text --quiet is a third file name, hence "too many
    // files". /dev/full can be opened but fails every write for lack of space, which tests an
    // error that shows up only while the state is being written.
    const ErrorCase cases[] = {
        { "missing input", { path(folder.file("absent.wav")), out }, "does not exist", 1 },
        { "unreadable input",
          { path(folder.file("notes.wav")), out },
          "is not a readable audio file",
          1 },
        { "input is a folder", { path(folder.file("sub")), out }, "is a folder", 1 },
        { "unknown parameter", { in, out, "--set", "Warmth=3" }, "unknown parameter 'Warmth'", 1 },
        { "value above the range",
          { in, out, "--set", "Age=30.5" },
          "value out of range in Age=30.5: Age goes from 0.00 to 30.00",
          1 },
        { "value below the range",
          { in, out, "--set", "inputID=-21" },
          "value out of range in Input=-21",
          1 },
        { "value that is not a number",
          { in, out, "--set", "Age=12dB" },
          "invalid value in Age=12dB: expected a number",
          1 },
        { "switch value that is not on or off",
          { in, out, "--set", "Mono=1" },
          "Mono is a switch; use on or off",
          1 },
        { "choice that is none of the choices",
          { in, out, "--set", "Quality=Ultra" },
          "Quality is one of Standard, High",
          1 },
        { "setting without a value", { in, out, "--set", "Age=" }, "--set expects ID=VALUE", 1 },
        { "more channels than the plug-in takes",
          { path(folder.file("surround.wav")), out },
          "has 3 channels; Oxbloom takes mono or stereo audio",
          1 },
        { "missing plug-in",
          { in, out, "--plugin", path(folder.file("nowhere.vst3")) },
          "plug-in '",
          1 },
        { "output is the input",
          { in, in },
          "is the input; the renderer never overwrites its input",
          1 },
        { "output format unknown",
          { in, path(folder.file("out.mp3")) },
          "must end in .wav, .aiff, .aif or .flac",
          1 },
        { "output folder missing",
          { in, path(folder.file("absent/out.wav")) },
          "does not exist",
          1 },
        { "output is a folder", { in, path(folder.file("sub")) }, "must end in", 1 },
        { "state that is not a state",
          { in, out, "--state", path(folder.file("state.bin")) },
          "is not a plug-in state",
          1 },
        { "missing state",
          { in, out, "--state", path(folder.file("absent.vstpreset")) },
          "does not exist or cannot be read",
          1 },
        { "state saved over the input",
          { in, out, "--save-state", in },
          "names a file the render reads or writes",
          1 },
        { "block size zero",
          { in, out, "--block", "0" },
          "--block expects a whole number of samples from 1 to 65536",
          2 },
        { "block size not a number",
          { in, out, "--block", "fast" },
          "--block expects a whole number",
          2 },
        { "unknown option", { in, out, "--fast" }, "unknown option '--fast'", 2 },
        { "no files", { "--set", "Age=3" }, "no output file given", 2 },
        { "value given after =",
          { in, out, "--block=0" },
          "--block expects a whole number of samples from 1 to 65536, got '0'",
          2 },
        { "flag given a value", { "--demo=yes", out }, "--demo takes no value", 2 },
        { "option without its value", { in, out, "--block" }, "--block needs a value", 2 },
        { "empty file name after =", { in, out, "--state=" }, "--state needs a file name", 2 },
        { "options end at --", { in, out, "--", "--quiet" }, "too many files given", 2 },
        { "- is a file name", { in, "-" }, "must end in", 1 },
        { "--demo with two files", { "--demo", in, out }, "--demo takes exactly one file", 2 },
        { "caption without a picture",
          { in, out, "--caption", "Clean" },
          "--caption belongs to --picture",
          2 },
        { "picture of one file",
          { "--picture", path(folder.file("p.png")), in },
          "--picture PNG needs two audio files",
          2 },
        { "unknown preset",
          { in, out, "--preset", "Gramophone" },
          "unknown preset 'Gramophone'; the presets are Mix Bus Warmth, Hiss Bed,",
          2 },
        { "preset and state together",
          { in, out, "--preset", "worn vinyl", "--state", path(folder.file("state.bin")) },
          "--preset and --state both choose the starting point; give one",
          2 },
        { "preset without the plug-in",
          { in, out, "--dry", "--preset", "Worn Vinyl" },
          "--dry renders without the plug-in",
          1 },
        { "three captions",
          { "--picture", path(folder.file("p.png")), in, in, "--caption", "A", "--caption", "B",
            "--caption", "C" },
          "--caption is given once for BEFORE and once for AFTER",
          2 },
        { "files with --list", { "--list", in }, "--list takes no files", 2 },
        { "--out-dir without inputs",
          { "--out-dir", path(folder.file("sub")) },
          "--out-dir renders the input files given",
          2 },
        { "state onto a full device",
          { in, out, "--save-state", "/dev/full" },
          "cannot write '/dev/full': No space left on device",
          1 },
        { "--out-dir with --save-state",
          { in, "--out-dir", path(folder.file("sub")), "--save-state", path(folder.file("s")) },
          "--save-state keeps the state of one render; not with --out-dir",
          2 },
    };

    // Taken once the inputs are in place and before the first run, so whatever appears later came
    // from the renderer.
    const auto filesBefore = folder.names();
    // Some cases name in.wav as the output or as the state file. Overwriting it would not change
    // the list of names, so its contents are compared too.
    const auto inputBytes = bytesOf(folder.file("in.wav"));

    // The checks in the loop are EXPECTs, so one failing case does not hide the ones after it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto result = runRenderer(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.output.contains(c.message)) << result.output;
        // Only the final line end is trimmed; a newline still left means a second line. The output
        // holds standard output and error together, so a stray line on either one fails the case.
        EXPECT_EQ(result.output.trimEnd().indexOfChar('\n'), -1)
            << "not one line: " << result.output;
        // The line may point to --help once or not at all, but must not repeat the pointer.
        EXPECT_LE(occurrences(result.output, "--help"), 1) << result.output;
        // Checked after each run and not once at the end, so the trace names the case that left
        // the file.
        EXPECT_EQ(folder.names(), filesBefore);
    }
    EXPECT_EQ(bytesOf(folder.file("in.wav")), inputBytes);
}

// Ctrl-C during a render removes the partial file: the folder holds only the input afterwards.
TEST_F(RenderTool, AnInterruptedRenderLeavesNoFileBehind)
{
    // 120 seconds at 48 kHz are 5,760,000 frames, about 23 MB of 16-bit stereo: enough work for
    // the render to be still running when the signal arrives.
    writeInput(folder.file("long.wav"), 2, 48000.0, 16, 120.0);
    const auto filesBefore = folder.names();

    // The process is started with posix_spawn and not through runRenderer, which waits for the end
    // and gives no process id to signal.
    const std::string tool = OXBLOOM_RENDER_TOOL;
    // These strings are named locals because argv points into their buffers, which must stay alive
    // until the spawn call returns.
    const auto in = path(folder.file("long.wav")).toStdString();
    const auto out = path(folder.file("out.wav")).toStdString();
    // The first entry is the program itself and the null pointer ends the list. The casts only
    // satisfy the signature of posix_spawn, which takes pointers to non-const characters.
    char* argv[] = { const_cast<char*>(tool.c_str()), const_cast<char*>(in.c_str()),
                     const_cast<char*>(out.c_str()), nullptr };

    // Without --quiet the renderer reports progress; sending both streams to /dev/null in the
    // child keeps that out of the test's own output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so 0 means the child was started; pid is valid
    // only then.
    ASSERT_EQ(posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Wait until the render is writing its temporary file, then interrupt it.
    bool writing = false;
    // Up to 20000 looks with a 1 ms sleep between them, so a slow machine gets at least 20
    // seconds, while a fast one goes on as soon as the file shows up. A signal sent too early
    // would test an interrupted start and not an interrupted render.
    for (int attempt = 0; attempt < 20000 && !writing; ++attempt)
    {
        // Any additional name counts, hidden ones included, so the test does not depend on what
        // the temporary file is called.
        writing = folder.names().size() > filesBefore.size();
        if (!writing)
            juce::Thread::sleep(1);
    }
    ::kill(pid, SIGINT);

    int status = 0;
    // The child is collected before the check on writing, so even a failing test does not leave it
    // running in a folder that is about to be deleted.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(writing) << "the render never started writing";
    // True only if the program ended by exiting. A process killed outright by SIGINT would fail
    // here, since it had no chance to clean up.
    ASSERT_TRUE(WIFEXITED(status));
    // The shell convention for a program ended by a signal: 128 plus the signal's number, and
    // SIGINT is 2.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    // Neither the temporary file nor a finished out.wav may be there.
    EXPECT_EQ(folder.names(), filesBefore);
}

// Several inputs with --out-dir: each is written under its own name with its progress shown, a
// bad file is named at the end without stopping the others, and the exit code says one failed.
TEST_F(RenderTool, SeveralInputsGoIntoTheOutputFolderPastAFailure)
{
    writeInput(folder.file("first.wav"), 2);
    // The bad file stands in the middle, so a result for the third input proves that the run went
    // on after the failure.
    folder.file("broken.wav").replaceWithText("not audio at all");
    // Another format and a single channel, to show that each input is handled by its own
    // properties and not by those of the first.
    writeInput(folder.file("third.flac"), 1);
    const auto out = folder.file("out");
    ASSERT_TRUE(out.createDirectory());

    // Called without --quiet, because the progress lines are part of what is checked.
    const auto run = runRenderer({ path(folder.file("first.wav")), path(folder.file("broken.wav")),
                                   path(folder.file("third.flac")), "--out-dir", path(out) });
    EXPECT_EQ(run.exitCode, 1) << run.output;
    for (const auto* progress : { "[1/3] first.wav", "[2/3] broken.wav", "[3/3] third.flac" })
        EXPECT_TRUE(run.output.contains(progress)) << progress << "\n" << run.output;
    EXPECT_TRUE(run.output.contains("1 of 3 files failed: broken.wav")) << run.output;

    // Listing the folder, rather than asking for two names, also catches anything left over from
    // broken.wav. The listing's order is not fixed, so it is sorted before the comparison.
    juce::StringArray written;
    for (const auto& file : out.findChildFiles(juce::File::findFilesAndDirectories, false))
        written.add(file.getFileName());
    written.sort(false);
    EXPECT_EQ(written, juce::StringArray({ "first.wav", "third.flac" }));
    // The result keeps both the FLAC extension and the mono layout of its input.
    EXPECT_EQ(readAudio(formats, out.getChildFile("third.flac")).samples.getNumChannels(), 1);

    // Another file named first.wav would overwrite the first result: it fails instead.
    ASSERT_TRUE(folder.file("sub").createDirectory());
    // The copy has another path but the same file name, and in the output folder only the name
    // counts.
    ASSERT_TRUE(folder.file("first.wav").copyFileTo(folder.file("sub/first.wav")));
    const auto twice =
        runRenderer({ path(folder.file("first.wav")), path(folder.file("sub/first.wav")),
                      "--out-dir", path(out), "--quiet", "--dry" });
    EXPECT_EQ(twice.exitCode, 1) << twice.output;
    EXPECT_TRUE(twice.output.contains("was written from another input in this run"))
        << twice.output;

    // first.wav is already in the output folder from the runs above, and replacing it is allowed.
    // The refusal concerns a file written earlier in the same run.
    const auto clean =
        runRenderer({ path(folder.file("first.wav")), "--out-dir", path(out), "--quiet", "--dry" });
    EXPECT_EQ(clean.exitCode, 0) << clean.output;
}

// A lone file name renders the demo, but never over an existing file: it may be an input whose
// output was forgotten. --demo replaces it on purpose.
TEST_F(RenderTool, ALoneExistingFileIsNeverReplacedByTheDemo)
{
    writeInput(folder.file("song.wav"), 2);
    // The whole contents are kept, so the test notices a changed file even if its name and size
    // stay the same.
    const auto before = bytesOf(folder.file("song.wav"));

    // One name without --demo would be taken as the demo's output, so this is the call that could
    // destroy a user's song.
    const auto refused = runRenderer({ path(folder.file("song.wav")) });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.output.contains("exists: to process it give an output too"))
        << refused.output;
    EXPECT_EQ(bytesOf(folder.file("song.wav")), before);

    render({ "--demo", path(folder.file("song.wav")) });
    EXPECT_NE(bytesOf(folder.file("song.wav")), before);
}

// Parameters are found by ID string or display name, in any letter case, with values in the
// parameter's own units; the same setting gives the same file whichever way it is named.
TEST_F(RenderTool, SettingsByIdAndByDisplayNameGiveTheSameRender)
{
    writeInput(folder.file("in.wav"), 2);
    const auto in = path(folder.file("in.wav"));

    // The control: it shows below that the settings changed the sound at all.
    render({ in, path(folder.file("defaults.wav")) });
    // IDs and display names can differ widely: driveID is shown as Age and modeID as Mono.
    render({ in, path(folder.file("by-id.wav")), "--set", "driveID=12.5", "--set",
             "hissVolumeID=-6", "--set", "modeID=on" });
    render({ in, path(folder.file("by-name.wav")), "--set", "Age=12.5", "--set", "Hiss Volume=-6",
             "--set", "Mono=On" });
    // Covers the looser spellings together: the value attached as --set=age=12.5, where only the
    // first equals sign belongs to the option, spaces around the sign, and names in the wrong
    // case.
    render({ in, path(folder.file("by-name-lower.wav")), "--set=age=12.5", "--set",
             "hiss volume = -6", "--set", "MONO=on" });

    // Comparing bytes works only because a render is repeatable, its noise included.
    EXPECT_EQ(bytesOf(folder.file("by-id.wav")), bytesOf(folder.file("by-name.wav")));
    EXPECT_EQ(bytesOf(folder.file("by-id.wav")), bytesOf(folder.file("by-name-lower.wav")));
    // Without this the two checks above would also pass if every setting were ignored.
    EXPECT_NE(bytesOf(folder.file("by-id.wav")), bytesOf(folder.file("defaults.wav")));

    // Mono on: both channels carry the second channel.
    const auto mono = readAudio(formats, folder.file("by-name.wav"));
    // Must hold before channel 1 is read below.
    ASSERT_EQ(mono.samples.getNumChannels(), 2);
    // The input has 220 Hz on the first channel and 440 Hz on the second, so the two can match bit
    // for bit only if Mono was applied.
    EXPECT_EQ(0, std::memcmp(mono.samples.getReadPointer(0), mono.samples.getReadPointer(1),
                             sizeof(float) * static_cast<size_t>(mono.samples.getNumSamples())));
}

// High quality's latency is compensated: the output has the input's length and lines up with it
// sample for sample (at Age 0 with the clipper off, what comes out is the input under a quiet
// noise bed), and its end, which comes out after the input has run out, is there too.
TEST_F(RenderTool, HighQualityLinesUpWithTheInputAndKeepsItsLength)
{
    writeInput(folder.file("in.wav"), 2, 48000.0, 24);
    const auto in = path(folder.file("in.wav"));
    // -30 is the bottom of both volume ranges: it makes the noise very quiet but does not switch
    // it off, hence a tolerance and not an exact match below.
    const juce::StringArray linear{ "--set", "Age=0",           "--set", "Clip=off",
                                    "--set", "Hiss Volume=-30", "--set", "Dust Volume=-30" };
    auto standardArgs = juce::StringArray{ in, path(folder.file("standard.wav")) };
    standardArgs.addArray(linear);
    render(standardArgs);
    auto highArgs = juce::StringArray{ in, path(folder.file("high.wav")), "--set", "Quality=High" };
    highArgs.addArray(linear);
    render(highArgs);

    // A misalignment of one sample would show: a 220 Hz tone at the signal's peak level of 0.5
    // moves by up to 0.5 * 2 * pi * 220 / 48000, about 0.014 per sample, well over the tolerance
    // of 0.001.
    const auto input = readAudio(formats, folder.file("in.wav"));
    const auto standard = readAudio(formats, folder.file("standard.wav"));
    const auto high = readAudio(formats, folder.file("high.wav"));
    ASSERT_EQ(high.samples.getNumSamples(), input.samples.getNumSamples());
    // Within the noise bed and the 24-bit files' rounding, to the last sample.
    EXPECT_LT(largestDifference(high.samples, standard.samples), 1e-3f);
    // The last frame is the one that goes missing or turns silent if the delayed end of the render
    // is not fetched.
    const int last = high.samples.getNumSamples() - 1;
    EXPECT_NEAR(high.samples.getSample(0, last), input.samples.getSample(0, last), 1e-3f);
}

// Each format in and out keeps the file's rate, channel count and length; a mono file is
// rendered through the mono layout.
TEST_F(RenderTool, FormatsAndLayoutsKeepRateChannelsAndLength)
{
    struct FormatCase
    {
        const char* input;
        const char* output;
        int numChannels;
        double sampleRate;
        int bits;
        // The name the reader reports after opening the file, so it tests the contents and not
        // just the extension.
        const char* outputFormat;
        // The input's depth, except for the 32-bit float file, which is expected as 24 bits in
        // FLAC.
        int outputBits;
    };
    // Some cases share an output name, such as mono-out.wav, so a later render replaces an earlier
    // result and each must be checked before the next one runs.
    const FormatCase cases[] = {
        { "mono.wav", "mono-out.wav", 1, 22050.0, 16, "WAV file", 16 },
        { "stereo.flac", "stereo-out.flac", 2, 48000.0, 24, "FLAC file", 24 },
        { "mono.flac", "mono-out.wav", 1, 44100.0, 16, "WAV file", 16 },
        { "stereo.aiff", "stereo-out.flac", 2, 88200.0, 24, "FLAC file", 24 },
        { "float.wav", "float-out.flac", 2, 44100.0, 32, "FLAC file", 24 },
        { "stereo.wav", "stereo-out.aif", 2, 32000.0, 24, "AIFF file", 24 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        writeInput(folder.file(c.input), c.numChannels, c.sampleRate, c.bits, 0.3);
        render({ path(folder.file(c.input)), path(folder.file(c.output)) });

        const auto input = readAudio(formats, folder.file(c.input));
        const auto output = readAudio(formats, folder.file(c.output));
        EXPECT_EQ(output.formatName, c.outputFormat);
        EXPECT_EQ(output.samples.getNumChannels(), c.numChannels);
        // Compared with the input as read back, not with 0.3 times the rate, since writeInput cuts
        // that product down to a whole number of frames.
        EXPECT_EQ(output.samples.getNumSamples(), input.samples.getNumSamples());
        EXPECT_EQ(output.sampleRate, c.sampleRate);
        EXPECT_EQ(output.bitsPerSample, c.outputBits);
        // Rules out a file with the right shape but silence in one of its channels.
        for (int channel = 0; channel < c.numChannels; ++channel)
            EXPECT_GT(output.samples.getRMSLevel(channel, 0, output.samples.getNumSamples()),
                      0.01f);
    }
}

// The same render written as FLAC and as WAV holds the same samples (both at 24 bits).
TEST_F(RenderTool, FlacOutputHoldsTheSameSamplesAsWav)
{
    writeInput(folder.file("in.flac"), 2, 48000.0, 24);
    render({ path(folder.file("in.flac")), path(folder.file("out.flac")), "--set", "Age=20" });
    render({ path(folder.file("in.flac")), path(folder.file("out.wav")), "--set", "Age=20" });

    const auto flac = readAudio(formats, folder.file("out.flac"));
    const auto wav = readAudio(formats, folder.file("out.wav"));
    ASSERT_EQ(flac.samples.getNumSamples(), wav.samples.getNumSamples());
    // Zero is the right tolerance: FLAC is lossless, and both files are rounded to the same 24
    // bits.
    EXPECT_EQ(largestDifference(flac.samples, wav.samples), 0.0f);
}

// A state saved after one render reproduces that render when loaded into the next; --set
// values apply on top of a loaded state.
TEST_F(RenderTool, ASavedStateReproducesTheRender)
{
    writeInput(folder.file("in.wav"), 2);
    const auto in = path(folder.file("in.wav"));

    // All three values differ from the defaults (Age 30, Dust Volume 0, Clip on), so a state that
    // is not loaded cannot give the same file by chance.
    render({ in, path(folder.file("set.wav")), "--set", "Age=7", "--set", "Dust Volume=12", "--set",
             "Clip=off", "--save-state", path(folder.file("aged.vstpreset")) });
    const auto preset = bytesOf(folder.file("aged.vstpreset"));
    // Guards the comparison below, which reads four bytes.
    ASSERT_GT(preset.getSize(), 4u);
    EXPECT_EQ(0, std::memcmp(preset.getData(), "VST3", 4)) << "not a VST3 preset file";

    // No --set here: the settings can come from the state alone.
    render({ in, path(folder.file("from-state.wav")), "--state",
             path(folder.file("aged.vstpreset")) });
    EXPECT_EQ(bytesOf(folder.file("from-state.wav")), bytesOf(folder.file("set.wav")));

    // Age 30 has to replace the saved 7 although it is also the default, while Dust Volume 12 and
    // Clip off must still come from the state.
    render({ in, path(folder.file("state-and-set.wav")), "--state",
             path(folder.file("aged.vstpreset")), "--set", "Age=30" });
    render({ in, path(folder.file("set-only.wav")), "--set", "Age=30", "--set", "Dust Volume=12",
             "--set", "Clip=off" });
    EXPECT_EQ(bytesOf(folder.file("state-and-set.wav")), bytesOf(folder.file("set-only.wav")));
}

// The demo is synthesized, not read: two renders give the same bytes, processed or dry, and the
// processed one differs from the dry one.
TEST_F(RenderTool, TheDemoRendersTheSameBytesEveryTime)
{
    // The same demo asked for in both ways, with --demo and by a lone name that does not exist
    // yet.
    render({ "--demo", path(folder.file("a.wav")), "--set", "Age=25", "--set", "Hiss Volume=9" });
    render({ path(folder.file("b.wav")), "--set", "Age=25", "--set", "Hiss Volume=9" });
    render({ "--demo", "--dry", path(folder.file("dry-a.wav")) });
    render({ "--dry", path(folder.file("dry-b.wav")) });

    EXPECT_EQ(bytesOf(folder.file("a.wav")), bytesOf(folder.file("b.wav")));
    EXPECT_EQ(bytesOf(folder.file("dry-a.wav")), bytesOf(folder.file("dry-b.wav")));
    // Shows that the plug-in was really applied, which the two equalities alone would not.
    EXPECT_NE(bytesOf(folder.file("a.wav")), bytesOf(folder.file("dry-a.wav")));

    const auto demo = readAudio(formats, folder.file("dry-a.wav"));
    EXPECT_EQ(demo.sampleRate, 48000.0);
    EXPECT_EQ(demo.samples.getNumChannels(), 2);
    EXPECT_EQ(demo.bitsPerSample, 24);
    // A tolerance of 0.01 seconds is 480 frames at 48 kHz.
    EXPECT_NEAR(demo.samples.getNumSamples() / demo.sampleRate, 6.0, 0.01);
    // A phrase with headroom, not a clipped or silent signal.
    const auto peak = std::max(demo.samples.getMagnitude(0, 0, demo.samples.getNumSamples()),
                               demo.samples.getMagnitude(1, 0, demo.samples.getNumSamples()));
    EXPECT_NEAR(peak, 0.5f, 0.001f);
}

// Rows are matched as whole strings with their padding, so a changed column width fails this test
// as surely as a changed range or default. The order of the rows is not checked.
TEST_F(RenderTool, ListShowsEveryParameterWithItsIdRangeAndDefault)
{
    const auto result = runRenderer({ "--list" });
    ASSERT_EQ(result.exitCode, 0) << result.output;

    const char* rows[] = {
        "inputID         Input         -20.00 to 20.00     0.00",
        "outputID        Output        -20.00 to 20.00     0.00",
        "driveID         Age           0.00 to 30.00       30.00",
        "hissVolumeID    Hiss Volume   -30.00 to 30.00     0.00",
        "dustVolumeID    Dust Volume   -30.00 to 30.00     0.00",
        "vinylLFOID      Movement      0.00 to 10.00       0.00",
        "sourceModeID    Track         on / off            on",
        "modeID          Mono          on / off            off",
        "safeClipID      Clip          on / off            on",
    };
    for (const auto* row : rows)
        EXPECT_TRUE(result.output.contains(row)) << row << "\n" << result.output;
}

// --version prints the project's version and nothing else; --help lists it.
TEST_F(RenderTool, VersionPrintsTheProjectVersion)
{
    const auto version = runRenderer({ "--version" });
    EXPECT_EQ(version.exitCode, 0);
    // An exact match on both output streams, so a warning printed beside the version fails too.
    EXPECT_EQ(version.output, juce::String("oxbloom-render ") + OXBLOOM_VERSION + "\n");

    const auto help = runRenderer({ "--help" });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.contains("--version")) << help.output;
}

// The picture holds both files side by side; its inputs are checked like a render's.
TEST_F(RenderTool, PictureShowsBothFilesSideBySide)
{
    render({ "--demo", "--dry", path(folder.file("clean.wav")) });
    render({ "--demo", path(folder.file("aged.wav")) });
    // The first caption belongs to the first audio file, the second to the other.
    render({ "--picture", path(folder.file("demo.png")), path(folder.file("clean.wav")),
             path(folder.file("aged.wav")), "--caption", "Clean", "--caption", "Aged" });

    // An image that cannot be decoded comes back invalid, so this checks that a real picture was
    // written and not just a file with that name.
    const auto image = juce::ImageFileFormat::loadFrom(folder.file("demo.png"));
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), oxbloom::render::pictureWidth);
    EXPECT_EQ(image.getHeight(), oxbloom::render::pictureHeight);

    // The first input is good and the second absent, so the renderer must check both before it
    // writes the picture.
    const auto missing =
        runRenderer({ "--picture", path(folder.file("other.png")), path(folder.file("clean.wav")),
                      path(folder.file("absent.wav")) });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.output.contains("does not exist")) << missing.output;
    EXPECT_FALSE(folder.file("other.png").exists());
}

// Each half of the picture belongs to one file: silence against noise leaves the first half dark
// and lights up the waveform and spectrogram of the second.
TEST(DemoPicture, EachHalfShowsItsOwnFile)
{
    oxbloom::render::PicturePanel silent{ "silent", juce::AudioBuffer<float>(2, 48000), 48000.0 };
    // Needed because a new AudioBuffer does not zero its memory; the noisy buffer can do without,
    // as every sample of it is set below.
    silent.audio.clear();
    oxbloom::render::PicturePanel noisy{ "noise", juce::AudioBuffer<float>(2, 48000), 48000.0 };
    // A fixed seed gives the same noise, and so the same picture, on every run.
    juce::Random random(1);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 48000; ++i)
            noisy.audio.setSample(channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    const auto image = oxbloom::render::drawComparison(silent, noisy);
    // The mean brightness of a strip, from every second pixel each way, leaving out 100 rows at
    // the top and 60 at the bottom.
    const auto brightness = [&](int fromX, int toX)
    {
        double sum = 0.0;
        for (int y = 100; y < image.getHeight() - 60; y += 2)
            for (int x = fromX; x < toX; x += 2)
                sum += image.getPixelAt(x, y).getBrightness();
        // Divides by the number of pixels visited: a picture 260 high and a strip 100 wide give 50
        // rows of 50 pixels, and 100 / 2 * 100 / 2 is 2500.
        return sum / ((image.getHeight() - 160) / 2 * (toX - fromX) / 2);
    };
    const int half = image.getWidth() / 2;
    // Both strips keep the same distances from the edges of their half, 80 on the left and 30 on
    // the right, so like is compared with like. Asking for a ratio and not for fixed levels leaves
    // room to change the colours.
    EXPECT_GT(brightness(half + 80, image.getWidth() - 30), 3.0 * brightness(80, half - 30));
}
