#include "CommandLine.h"

namespace oxbloom::render
{
const char* const usageText = R"(usage:
  oxbloom-render [OPTIONS] IN OUT        render IN through Oxbloom into OUT
  oxbloom-render [OPTIONS] --demo OUT    render the built-in demo (a short phrase with drums)
  oxbloom-render [OPTIONS] OUT           the same, when OUT does not exist yet
  oxbloom-render --list [--plugin PATH]  print the parameters with their ranges and defaults
  oxbloom-render --picture PNG BEFORE AFTER [--caption TEXT] [--caption TEXT]
                                         draw both files' waveforms and spectrograms side by side

Files are WAV, AIFF or FLAC (.wav, .aiff/.aif, .flac), mono or stereo, at any sample rate; the
output keeps the input's rate, channels and (where the format allows) bit depth.

options:
  --set ID=VALUE      set a parameter by ID or display name, in its own units (dB, or on/off
                      for switches); repeatable, e.g. --set driveID=12 --set "Hiss Volume=-6"
  --block N           block size handed to the plug-in (default 512)
  --state FILE        start from a saved state (.vstpreset, or a file from oxbloom-host save);
                      --set values apply on top of it
  --save-state FILE   after the render, write the plug-in's state as a VST3 preset (.vstpreset)
  --plugin PATH       the VST3 bundle to load (default: the one this build made)
  --dry               write the input (or the demo) without the plug-in, for comparisons
  --quiet             no progress bar and no summary line
  --help              this text

The output is written under a temporary name in its folder and renamed when complete; the
input is never overwritten.
)";

namespace
{
bool takesValue(const juce::String& option)
{
    for (const auto* name :
         { "--set", "--block", "--state", "--save-state", "--plugin", "--picture", "--caption" })
        if (option == name)
            return true;
    return false;
}

bool isFlag(const juce::String& option)
{
    for (const auto* name : { "--demo", "--list", "--dry", "--quiet", "--help", "-h" })
        if (option == name)
            return true;
    return false;
}

int parseBlockSize(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsOnly("0123456789") || trimmed.length() > 6)
        throw UsageError("--block expects a whole number of samples from 1 to "
                         + std::to_string(largestBlockSize) + ", got '" + text.toStdString() + "'");

    const int size = trimmed.getIntValue();
    if (size < 1 || size > largestBlockSize)
        throw UsageError("--block expects a whole number of samples from 1 to "
                         + std::to_string(largestBlockSize) + ", got '" + text.toStdString() + "'");
    return size;
}
} // namespace

Command parseCommandLine(const juce::StringArray& args, const juce::File& workingFolder,
                         const juce::File& defaultPlugin)
{
    Command command;
    command.job.plugin = defaultPlugin;

    const auto fileFrom = [&](const juce::String& text, const juce::String& what)
    {
        if (text.isEmpty())
            throw UsageError(what.toStdString() + " needs a file name");
        return workingFolder.getChildFile(text);
    };

    juce::StringArray positional;
    bool demo = false;
    bool optionsEnded = false;

    for (int i = 0; i < args.size(); ++i)
    {
        auto arg = args[i];

        if (optionsEnded || !arg.startsWith("-") || arg == "-")
        {
            positional.add(arg);
            continue;
        }

        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }

        // --option=value is the same as --option value.
        juce::String value;
        bool hasInlineValue = false;
        if (arg.startsWith("--") && arg.containsChar('='))
        {
            value = arg.fromFirstOccurrenceOf("=", false, false);
            arg = arg.upToFirstOccurrenceOf("=", false, false);
            hasInlineValue = true;
        }

        if (isFlag(arg))
        {
            if (hasInlineValue)
                throw UsageError(arg.toStdString() + " takes no value");
            if (arg == "--demo")
                demo = true;
            else if (arg == "--list")
                command.mode = Command::Mode::list;
            else if (arg == "--dry")
                command.job.dry = true;
            else if (arg == "--quiet")
                command.quiet = true;
            else
                command.mode = Command::Mode::help;
            continue;
        }

        if (!takesValue(arg))
            throw UsageError("unknown option '" + arg.toStdString() + "' (see --help)");

        if (!hasInlineValue)
        {
            if (i + 1 >= args.size())
                throw UsageError(arg.toStdString() + " needs a value");
            value = args[++i];
        }

        if (arg == "--set")
            command.job.settings.push_back(parseSetting(value));
        else if (arg == "--block")
            command.job.blockSize = parseBlockSize(value);
        else if (arg == "--state")
            command.job.stateToLoad = fileFrom(value, "--state");
        else if (arg == "--save-state")
            command.job.stateToSave = fileFrom(value, "--save-state");
        else if (arg == "--plugin")
            command.job.plugin = fileFrom(value, "--plugin");
        else if (arg == "--picture")
        {
            command.mode = Command::Mode::picture;
            command.picture = fileFrom(value, "--picture");
        }
        else if (arg == "--caption")
            command.captions.add(value);
    }

    for (const auto& name : positional)
        if (name.isEmpty())
            throw UsageError("empty file name");

    switch (command.mode)
    {
    case Command::Mode::help:
        return command;

    case Command::Mode::list:
        if (!positional.isEmpty())
            throw UsageError("--list takes no files");
        return command;

    case Command::Mode::picture:
        if (positional.size() != 2)
            throw UsageError("--picture PNG needs two audio files: BEFORE and AFTER");
        if (command.captions.size() > 2)
            throw UsageError("--caption is given once for BEFORE and once for AFTER");
        command.before = workingFolder.getChildFile(positional[0]);
        command.after = workingFolder.getChildFile(positional[1]);
        return command;

    case Command::Mode::render:
        break;
    }

    if (!command.captions.isEmpty())
        throw UsageError("--caption belongs to --picture");

    if (demo)
    {
        if (positional.size() != 1)
            throw UsageError("--demo takes exactly one file: the output");
        command.job.output = workingFolder.getChildFile(positional[0]);
        command.demoMayReplaceOutput = true;
    }
    else if (positional.size() == 1)
    {
        command.job.output = workingFolder.getChildFile(positional[0]);
    }
    else if (positional.size() == 2)
    {
        command.job.input = workingFolder.getChildFile(positional[0]);
        command.job.output = workingFolder.getChildFile(positional[1]);
    }
    else
    {
        throw UsageError(positional.isEmpty() ? "no output file given" : "too many files given");
    }

    return command;
}
} // namespace oxbloom::render
