/*
 * Turns the renderer's arguments into one Command, or throws a UsageError that says what is wrong
 * with them. The work takes two passes: the options are applied strictly in order while the file
 * names are only collected, and then the names are given their roles. The second pass has to wait
 * because a name's meaning depends on the final mode, on --demo and on --out-dir, and these may
 * come after it. Relative paths are resolved against the working folder that the caller passes in.
 */
#include "CommandLine.h"

#include "Presets.h"
#include "UserPresets.h"

#include <optional>

namespace oxbloom::render
{
// The Windows build's libsndfile is built without MP3 (tools/scripts/build-windows-deps.sh).
#if JUCE_WINDOWS
#define OXBLOOM_COMPRESSED_INPUTS "Ogg Vorbis and Opus"
#else
// A macro and not a constant, because the usage text below is joined from adjacent string
// literals, which the compiler can only do with literals.
#define OXBLOOM_COMPRESSED_INPUTS "Ogg Vorbis, Opus and MP3"
#endif

// clang-format off
const char* const usageText = R"(Usage:
  oxbloom-render [OPTIONS] IN OUT        render IN through Oxbloom into OUT
  oxbloom-render [OPTIONS] IN... --out-dir DIR
                                         render each IN into DIR under its own name (.wav
                                         unless it is already .wav, .aiff, .aif or .flac);
                                         goes on past a file that fails and names the failures
  oxbloom-render [OPTIONS] --demo OUT    render the built-in demo (a short phrase with drums)
  oxbloom-render [OPTIONS] OUT           the same, when OUT does not exist yet
  oxbloom-render --list [--plugin PATH]  print the parameters with their ranges and defaults
  oxbloom-render --list-presets          print the factory presets with their settings, then
                                         the user's presets
  oxbloom-render --export-presets DIR    write every factory preset as DIR/NAME.vstpreset
  oxbloom-render --presets-picture PNG   draw the demo through every factory preset, as
                                         captioned spectrograms in a grid
  oxbloom-render --picture PNG BEFORE AFTER [--caption TEXT] [--caption TEXT]
                                         draw both files' waveforms and spectrograms side by side

Inputs are any file libsndfile reads: WAV (also RF64, W64 and WAVE_FORMAT_EXTENSIBLE), AIFF and
AIFF-C, FLAC, CAF, )" OXBLOOM_COMPRESSED_INPUTS R"(, mono or stereo; a WAV, AIFF or FLAC file that
libsndfile refuses goes to JUCE's reader, with a note. Outputs are WAV, AIFF or FLAC, by
the name's extension (.wav, .aiff/.aif, .flac); they keep the input's rate, channels and (where
the format allows) bit depth, 24 bits for )" OXBLOOM_COMPRESSED_INPUTS R"( inputs.

Options:
  --preset NAME       start from a factory or user preset (see --list-presets; any letter
                      case)
  --set ID=VALUE      set a parameter by ID or display name, in its own units (dB, or on/off
                      for switches); repeatable, e.g. --set driveID=12 --set "Hiss Volume=-6";
                      applies on top of --preset or --state
  --block N           block size handed to the plug-in (default 512)
  --state FILE        start from a saved state (.vstpreset, or a file from oxbloom-host save;
                      at most 16 MB); --set values apply on top of it
  --save-state FILE   after the render, write the plug-in's state as a VST3 preset (.vstpreset)
  --plugin PATH       the VST3 bundle to load (default: ../lib/vst3/tessaly-oxbloom.vst3 beside
                      this program when installed, else the one this build made)
  --out-dir DIR       render every file given into DIR (see above)
  --dry               write the input (or the demo) without the plug-in, for comparisons
  --quiet             no progress bar and no summary line
  --help              this text
  --version           print the version

The output is written under a temporary name in its folder and renamed when complete; the
input is never overwritten.
)";
// clang-format on

namespace
{
// What the arguments say before the files are matched to the mode.
struct Arguments
{
    Command command;
    juce::StringArray files; // the arguments that are not options, in order
    // Kept beside the command because it is not a mode: it only changes how assignRenderFiles()
    // reads the file names.
    bool demo = false;
};

// An option as given: "--block=64" and "--block 64" both give { "--block", "64" }. A flag has no
// value.
struct Option
{
    juce::String name;
    // Missing and empty differ: "--block=" has an empty value and fails as such, while "--block"
    // has none yet and takes the next argument.
    std::optional<juce::String> value;
};

// Every name here or in isFlag() also needs its branch in apply(). Without one, the option would
// be accepted and then silently do nothing; a name in neither list is reported as unknown.
bool takesValue(const juce::String& option)
{
    for (const auto* name :
         { "--set", "--preset", "--block", "--state", "--save-state", "--plugin", "--out-dir",
           "--picture", "--caption", "--export-presets", "--presets-picture" })
        if (option == name)
            return true;
    return false;
}

bool isFlag(const juce::String& option)
{
    for (const auto* name :
         { "--demo", "--list", "--list-presets", "--dry", "--quiet", "--help", "-h", "--version" })
        if (option == name)
            return true;
    return false;
}

// An argument that starts with a dash, except a lone "-", which names a file.
bool isOption(const juce::String& arg)
{
    // "--" counts as an option too, so readArguments() has to catch it before takeOption() would
    // call it unknown.
    return arg.startsWith("-") && arg != "-";
}

// Splits "--option=value"; anything else is an option name alone.
Option splitInlineValue(const juce::String& arg)
{
    // Splits at the first "=" only, so "--set=driveID=12" gives "--set" and "driveID=12". A single
    // dash is not split: "-h=1" stays whole and is an unknown option.
    if (arg.startsWith("--") && arg.containsChar('='))
        return { arg.upToFirstOccurrenceOf("=", false, false),
                 arg.fromFirstOccurrenceOf("=", false, false) };
    return { arg, std::nullopt };
}

// Reads the option at args[index] with its value, which is either inline or the next argument
// (whatever that argument looks like); `index` is left on the last argument used.
Option takeOption(const juce::StringArray& args, int& index)
{
    auto option = splitInlineValue(args[index]);

    if (isFlag(option.name))
    {
        // An inline value on a flag is refused and not dropped, so "--dry=no" cannot turn --dry on
        // by mistake.
        if (option.value.has_value())
            throw UsageError(option.name.toStdString() + " takes no value");
        return option;
    }

    if (!takesValue(option.name))
        throw UsageError("unknown option '" + option.name.toStdString() + "'");

    if (!option.value.has_value())
    {
        if (index + 1 >= args.size())
            throw UsageError(option.name.toStdString() + " needs a value");
        // Moves the caller's loop index as well, so the value is not read again as a file or an
        // option. The value may start with a dash: "--preset --dry" asks for a preset called
        // "--dry".
        option.value = args[++index];
    }
    return option;
}

int parseBlockSize(const juce::String& text)
{
    const auto trimmed = text.trim();
    // Signs, decimal points and units fail the digit test, and six digits at most keep
    // getIntValue() far from overflow. Spaces around the number are accepted.
    const bool isWholeNumber =
        trimmed.isNotEmpty() && trimmed.containsOnly("0123456789") && trimmed.length() <= 6;
    // Text that is not a whole number becomes 0, which the range check below rejects, so one
    // message covers both kinds of mistake.
    const int size = isWholeNumber ? trimmed.getIntValue() : 0;

    if (size < 1 || size > largestBlockSize)
        throw UsageError("--block expects a whole number of samples from 1 to "
                         + std::to_string(largestBlockSize) + ", got '" + text.toStdString() + "'");
    return size;
}

// A factory preset, else a user preset, of that name; the job starts from it.
void choosePreset(RenderJob& job, const juce::String& name)
{
    // Factory presets are looked up first, so a user preset with the same name as a factory one
    // cannot be reached through --preset.
    if (const auto* preset = findFactoryPreset(name))
    {
        job.preset = preset;
        return;
    }
    if (const auto file = findUserPreset(name); file != juce::File())
    {
        job.userPreset = file;
        return;
    }
    throw UsageError("unknown preset '" + name.toStdString() + "'; the presets are "
                     + factoryPresetNames().toStdString() + " (see --list-presets)");
}

// The file an option names, relative to the working folder.
juce::File fileFrom(const Option& option, const juce::File& workingFolder)
{
    // An empty name must be refused here, because an empty File means "not given" in the checks of
    // assignRenderFiles().
    const auto text = option.value.value_or(juce::String());
    if (text.isEmpty())
        throw UsageError(option.name.toStdString() + " needs a file name");
    return workingFolder.getChildFile(text);
}

// Applies one option, as takeOption read it. A later option that picks a mode (--list, --help,
// --picture...) overrides an earlier one.
void apply(const Option& option, Arguments& arguments, const juce::File& workingFolder)
{
    auto& command = arguments.command;
    const auto& name = option.name;
    // Empty for flags, whose branches do not use it.
    const auto value = option.value.value_or(juce::String());

    // When an option is repeated, --set and --caption add to their lists, while the options that
    // name a block size, a file or a folder keep the last value given.
    if (name == "--demo")
        arguments.demo = true;
    else if (name == "--list")
        command.mode = Command::Mode::list;
    else if (name == "--list-presets")
        command.mode = Command::Mode::listPresets;
    else if (name == "--dry")
        command.job.dry = true;
    else if (name == "--quiet")
        command.quiet = true;
    else if (name == "--help" || name == "-h")
        command.mode = Command::Mode::help;
    else if (name == "--version")
        command.mode = Command::Mode::version;
    else if (name == "--set")
        command.job.settings.push_back(parseSetting(value));
    else if (name == "--preset")
        choosePreset(command.job, value);
    else if (name == "--block")
        command.job.blockSize = parseBlockSize(value);
    else if (name == "--state")
        command.job.stateToLoad = fileFrom(option, workingFolder);
    else if (name == "--save-state")
        command.job.stateToSave = fileFrom(option, workingFolder);
    else if (name == "--plugin")
        command.job.plugin = fileFrom(option, workingFolder);
    else if (name == "--out-dir")
        command.outputFolder = fileFrom(option, workingFolder);
    else if (name == "--picture")
    {
        command.mode = Command::Mode::picture;
        command.picture = fileFrom(option, workingFolder);
    }
    else if (name == "--caption")
        command.captions.add(value);
    else if (name == "--export-presets")
    {
        command.mode = Command::Mode::exportPresets;
        command.presetsFolder = fileFrom(option, workingFolder);
    }
    else if (name == "--presets-picture")
    {
        // Shares command.picture with --picture; the mode tells which drawing is meant.
        command.mode = Command::Mode::presetsPicture;
        command.picture = fileFrom(option, workingFolder);
    }
}

// Applies the options in the order given, so the first bad one is the one reported, and
// collects the files.
Arguments readArguments(const juce::StringArray& args, const juce::File& workingFolder,
                        const juce::File& defaultPlugin)
{
    Arguments arguments;
    // Set before the options are read, so that --plugin replaces it.
    arguments.command.job.plugin = defaultPlugin;
    bool optionsEnded = false;

    for (int i = 0; i < args.size(); ++i)
    {
        // The order of these tests matters. Once "--" has been seen, everything is a file, a
        // second "--" included, so "-- -take.wav" names a file that starts with a dash. Only the
        // first "--" is left out of the files.
        if (optionsEnded || !isOption(args[i]))
            arguments.files.add(args[i]);
        else if (args[i] == "--")
            optionsEnded = true;
        else
            apply(takeOption(args, i), arguments, workingFolder);
    }
    return arguments;
}

// BEFORE AFTER, with at most one caption each.
void assignPictureFiles(Command& command, const juce::StringArray& files,
                        const juce::File& workingFolder)
{
    if (files.size() != 2)
        throw UsageError("--picture PNG needs two audio files: BEFORE and AFTER");
    // Fewer than two captions are accepted; they are kept in the order given.
    if (command.captions.size() > 2)
        throw UsageError("--caption is given once for BEFORE and once for AFTER");
    command.before = workingFolder.getChildFile(files[0]);
    command.after = workingFolder.getChildFile(files[1]);
}

// IN OUT renders a file; OUT alone, or --demo OUT, renders the demo. Captions belong to pictures.
void assignRenderFiles(Command& command, const juce::StringArray& files, bool demo,
                       const juce::File& workingFolder)
{
    // This can only be judged once all the options are read, since --caption may come before the
    // --picture it belongs to.
    if (!command.captions.isEmpty())
        throw UsageError("--caption belongs to --picture");
    // The order of the two options does not matter, and a factory and a user preset count alike.
    // --set is not part of the conflict, because it applies on top of either.
    if ((command.job.preset != nullptr || command.job.userPreset != juce::File())
        && command.job.stateToLoad != juce::File())
        throw UsageError("--preset and --state both choose the starting point; give one");

    // Tested first because the folder changes what the names mean: "a.wav b.wav" is IN OUT by
    // itself, but two inputs with --out-dir.
    if (command.outputFolder != juce::File())
    {
        if (demo || files.isEmpty())
            throw UsageError("--out-dir renders the input files given; name at least one");
        // Several renders would all write their state to the same file.
        if (command.job.stateToSave != juce::File())
            throw UsageError("--save-state keeps the state of one render; not with --out-dir");
        for (const auto& name : files)
            command.inputs.add(workingFolder.getChildFile(name));
        // No option picks this mode directly; it follows from --out-dir alone.
        command.mode = Command::Mode::renderMany;
    }
    else if (demo)
    {
        if (files.size() != 1)
            throw UsageError("--demo takes exactly one file: the output");
        command.job.output = workingFolder.getChildFile(files[0]);
        // Set only for an explicit --demo. A single name without it might be an input whose output
        // was forgotten, and the usage text takes it as OUT only when no such file exists.
        command.demoMayReplaceOutput = true;
    }
    else if (files.size() == 1)
    {
        // job.input stays unset, as with --demo, since there is no file to read.
        command.job.output = workingFolder.getChildFile(files[0]);
    }
    else if (files.size() == 2)
    {
        command.job.input = workingFolder.getChildFile(files[0]);
        command.job.output = workingFolder.getChildFile(files[1]);
    }
    else
    {
        throw UsageError(files.isEmpty() ? "no output file given" : "too many files given");
    }
}
} // namespace

juce::File outputFor(const juce::File& input, const juce::File& outputFolder)
{
    // The comparison ignores case, so "TAKE.WAV" keeps its name. Other inputs get the extension of
    // a format that can be written: "song.mp3" becomes "song.wav".
    for (const auto* extension : { ".wav", ".aiff", ".aif", ".flac" })
        if (input.hasFileExtension(extension))
            return outputFolder.getChildFile(input.getFileName());
    return outputFolder.getChildFile(input.getFileNameWithoutExtension() + ".wav");
}

Command parseCommandLine(const juce::StringArray& args, const juce::File& workingFolder,
                         const juce::File& defaultPlugin)
{
    // A bad option throws here, before the mode is looked at, so "--help --bogus" reports the
    // unknown option and shows no help.
    auto arguments = readArguments(args, workingFolder, defaultPlugin);
    auto& command = arguments.command;

    // Checked for every mode, before any name is joined to the working folder, where an empty one
    // would no longer stand out.
    for (const auto& name : arguments.files)
        if (name.isEmpty())
            throw UsageError("empty file name");

    switch (command.mode)
    {
    // File names are ignored here, so adding --help to a full command line still shows the help.
    case Command::Mode::help:
    case Command::Mode::version:
        break;

    case Command::Mode::list:
        if (!arguments.files.isEmpty())
            throw UsageError("--list takes no files");
        break;

    case Command::Mode::listPresets:
        if (!arguments.files.isEmpty())
            throw UsageError("--list-presets takes no files");
        break;

    // The folder came in as the option's own value, so any name left over is a mistake.
    case Command::Mode::exportPresets:
        if (!arguments.files.isEmpty())
            throw UsageError("--export-presets takes only its folder");
        break;

    case Command::Mode::presetsPicture:
        if (!arguments.files.isEmpty())
            throw UsageError("--presets-picture takes only its picture");
        break;

    case Command::Mode::picture:
        assignPictureFiles(command, arguments.files, workingFolder);
        break;

    // The mode is still `render` when no option chose another; assignRenderFiles() may change it
    // to `renderMany`, which is listed so that the switch covers it.
    case Command::Mode::render:
    case Command::Mode::renderMany:
        assignRenderFiles(command, arguments.files, arguments.demo, workingFolder);
        break;
    }
    // `command` refers into the local `arguments`, so the caller gets a copy that outlives it.
    return command;
}
} // namespace oxbloom::render
