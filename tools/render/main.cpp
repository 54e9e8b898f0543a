// oxbloom-render: renders audio files, or its built-in demo, through the Oxbloom VST3 binary.
#include "CommandLine.h"
#include "DemoPicture.h"
#include "Presets.h"
#include "RenderError.h"
#include "ToolArguments.h"
#include "UserPresets.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

namespace
{
using namespace oxbloom::render;

// Set by the signal handler and handed to each render by pointer, so it must outlive every job.
std::atomic<bool> stopRequested{ false };

// Runs as a signal handler, where little more than an atomic store is allowed; printing and
// cleaning up are left to the normal flow.
void requestStop(int)
{
    stopRequested.store(true);
}

constexpr int exitRenderFailed = 1;
constexpr int exitUsage = 2;
// 128 + 2, the shell convention for a program ended by SIGINT. An interrupted render returns it
// after SIGTERM as well.
constexpr int exitInterrupted = 130;

// Installed as /usr/bin/oxbloom-render, the renderer uses the VST3 installed beside it in
// /usr/lib/vst3. On Windows it uses the bundle in its own folder (the zip's layout), else the one
// the installer puts in the common VST3 folder. Run from a build folder, the bundle that build
// made.
juce::File defaultPlugin()
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
#if JUCE_WINDOWS
    // The second argument is used when the environment variable isn't set.
    const auto commonFiles = juce::File(juce::SystemStats::getEnvironmentVariable(
        "CommonProgramFiles", "C:\\Program Files\\Common Files"));
    // The order sets the preference: the bundle beside the program wins over the installed one. A
    // VST3 bundle is a folder, so a plain file with this name is passed over.
    for (const auto& installed : { folder.getChildFile("tessaly-oxbloom.vst3"),
                                   commonFiles.getChildFile("VST3\\tessaly-oxbloom.vst3") })
        if (installed.isDirectory())
            return installed;
    // The path fixed at build time is returned without checking that it exists.
    return juce::File(OXBLOOM_DEFAULT_PLUGIN);
#else
    // From /usr/bin the sibling is /usr/lib, which gives /usr/lib/vst3/tessaly-oxbloom.vst3.
    const auto installed = folder.getSiblingFile("lib").getChildFile("vst3/tessaly-oxbloom.vst3");
    return installed.isDirectory() ? installed : juce::File(OXBLOOM_DEFAULT_PLUGIN);
#endif
}

juce::String describeChannels(int numChannels)
{
    return numChannels == 1   ? "mono"
           : numChannels == 2 ? "stereo"
                              : juce::String(numChannels) + " channels";
}

void printSummary(const RenderJob& job, const RenderResult& result)
{
    // The duration is samples per channel over the rate, with two decimals: 66150 samples at 44100
    // Hz print as 1.50 s.
    std::cout << "wrote " << job.output.getFullPathName() << " (" << result.source
              << (job.dry ? ", unprocessed, " : " through Oxbloom, ")
              << juce::roundToInt(result.sampleRate) << " Hz "
              << describeChannels(result.numChannels) << ", "
              << juce::String(static_cast<double>(result.numSamples) / result.sampleRate, 2)
              << " s)\n";
}

// Renders each input into the output folder, going on past one that fails; the failures are
// named at the end and make the exit code non-zero.
int renderMany(const Command& command)
{
    // Checked once before the loop, so a missing folder ends the run with a single error instead
    // of one for each input.
    if (!command.outputFolder.isDirectory())
        throw RenderError("output folder " + quoted(command.outputFolder) + " does not exist");

    juce::StringArray failed;
    juce::Array<juce::File> written;
    const int total = command.inputs.size();
    for (int i = 0; i < total; ++i)
    {
        // Each input starts from a fresh copy of the shared settings, so nothing set for one file
        // carries over to the next.
        auto job = command.job;
        job.input = command.inputs[i];
        job.output = outputFor(job.input, command.outputFolder);
        job.showProgress = !command.quiet;
        job.stopRequested = &stopRequested;
        if (!command.quiet)
            std::cout << "[" << i + 1 << "/" << total << "] " << job.input.getFileName() << "\n";
        try
        {
            // song.mp3 and song.ogg would both become song.wav: the first keeps the name.
            if (written.contains(job.output))
                throw RenderError("output " + quoted(job.output)
                                  + " was written from another input in this run; render "
                                    "this one on its own");
            const auto result = render(job);
            // Recorded only after the render returns. If song.mp3 fails, song.ogg may still write
            // song.wav.
            written.add(job.output);
            if (!command.quiet)
                printSummary(job, result);
        }
        catch (const RenderInterrupted&)
        {
            // An interruption ends the whole run instead of counting as one failed file. It passes
            // through to main, so the remaining inputs are skipped and the list of failures isn't
            // printed.
            throw;
        }
        catch (const RenderError& error)
        {
            // Errors go to the error stream even in quiet mode, and the loop carries on with the
            // next input.
            std::cerr << "oxbloom-render: error: " << error.what() << "\n";
            failed.add(job.input.getFileName());
        }
    }

    if (failed.isEmpty())
        return 0;
    std::cerr << "oxbloom-render: " << failed.size() << " of " << total
              << " files failed: " << failed.joinIntoString(", ") << "\n";
    return exitRenderFailed;
}

int run(const Command& command)
{
    // Every mode but the single render returns from inside the switch; that one breaks out and
    // continues below.
    switch (command.mode)
    {
    case Command::Mode::help:
        std::cout << usageText;
        return 0;

    case Command::Mode::version:
        std::cout << "oxbloom-render " << OXBLOOM_VERSION << "\n";
        return 0;

    case Command::Mode::list:
        std::cout << listParameters(command.job.plugin);
        return 0;

    case Command::Mode::listPresets:
        // Needs no plug-in path, unlike the parameter list: the user presets come from their
        // folder.
        std::cout << describeFactoryPresets() << describeUserPresets();
        return 0;

    case Command::Mode::exportPresets:
        exportFactoryPresets(command.job.plugin, command.presetsFolder);
        if (!command.quiet)
            std::cout << "wrote " << oxbloom::factoryPresets.size() << " presets into "
                      << command.presetsFolder.getFullPathName() << "\n";
        return 0;

    case Command::Mode::presetsPicture:
        writePresetsPicture(command.picture, command.job.plugin);
        if (!command.quiet)
            std::cout << "wrote " << command.picture.getFullPathName() << "\n";
        return 0;

    case Command::Mode::picture:
        writeComparisonPicture(command.picture, command.before, command.after, command.captions[0],
                               command.captions[1]);
        if (!command.quiet)
            std::cout << "wrote " << command.picture.getFullPathName() << "\n";
        return 0;

    case Command::Mode::renderMany:
        return renderMany(command);

    case Command::Mode::render:
        break;
    }

    auto job = command.job;
    // An empty input means the demo is rendered. With a single file argument that file is the
    // output, so someone who meant to process an existing song.wav would lose it; this stops
    // before anything is written.
    if (job.input == juce::File() && !command.demoMayReplaceOutput && job.output.exists())
        throw RenderError(quoted(job.output)
                          + " exists: to process it give an output too (oxbloom-render IN OUT); "
                            "to replace it with the demo use --demo");

    job.showProgress = !command.quiet;
    job.stopRequested = &stopRequested;
    const auto result = render(job);

    if (!command.quiet)
        printSummary(job, result);
    // A failed render never gets here: it throws, and main picks the exit code.
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    // Set up before any other work, so an early Ctrl+C sets the flag instead of killing the
    // process. The flag takes effect once a render looks at it.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);

#if JUCE_LINUX
    // The renderer shows no window. Without a display, neither it nor the plug-in it hosts
    // connects to an X server, and the plug-in decodes none of its editor's pictures.
    unsetenv("DISPLAY");
#endif

    // Keeps JUCE's message system alive until main returns, so it must be created before the JUCE
    // work below and covers the catch blocks too.
    juce::ScopedJuceInitialiser_GUI juce;
    oxbloom::host::useUtf8Console();
    juce::StringArray args;
    // Decoded as UTF-8 explicitly, because JUCE's plain constructor from a char pointer expects
    // ASCII and would garble accented file names.
    for (const auto& argument : oxbloom::host::commandLineArguments(argc, argv))
        args.add(juce::String::fromUTF8(argument.c_str()));

    try
    {
        // The default plug-in is worked out before parsing and passed in, whatever the arguments
        // say.
        const auto command =
            parseCommandLine(args, juce::File::getCurrentWorkingDirectory(), defaultPlugin());
        return run(command);
    }
    catch (const UsageError& error)
    {
        // Bad arguments get a pointer to the help and their own exit code, so a script can tell
        // them from a failed render.
        std::cerr << "oxbloom-render: " << error.what() << " (see oxbloom-render --help)\n";
        return exitUsage;
    }
    catch (const RenderInterrupted& error)
    {
        std::cerr << "oxbloom-render: " << error.what() << "\n";
        return exitInterrupted;
    }
    catch (const RenderError& error)
    {
        std::cerr << "oxbloom-render: error: " << error.what() << "\n";
        return exitRenderFailed;
    }
}
