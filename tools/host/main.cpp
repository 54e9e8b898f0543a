// oxbloom-host: scan a VST3 bundle, process audio through it, and save or restore its state.
#include "AudioThreadScenes.h"
#include "EditorScreenshot.h"
#include "PluginHost.h"
#include "PluginState.h"
#include "ScanReport.h"
#include "ToolArguments.h"

#include <iostream>

namespace
{
using namespace oxbloom::host;

// run() prints this to standard error and returns 2 in two cases: fewer than two arguments, or a
// command that is unknown or lacks its file. Failures while working return 1 instead, so a script
// can tell misuse from a plug-in problem.
constexpr auto usage = R"(usage:
  oxbloom-host scan BUNDLE                  print what a host sees in the bundle
  oxbloom-host process BUNDLE [BLOCKS]      process BLOCKS blocks of a 440 Hz tone and print peaks
  oxbloom-host save BUNDLE FILE [NAME=VALUE]...
                                            set parameters (by ID or display name, in their own
                                            units, on/off for switches) and save the state
  oxbloom-host load BUNDLE FILE             restore a saved state (or a .vstpreset) into a new
                                            instance and print the parameters
  oxbloom-host screenshot BUNDLE PNG [LEVEL] [NAME=VALUE]...
                                            open the editor in the X server while a constant
                                            signal of amplitude LEVEL plays, and capture it
  oxbloom-host audio-thread BUNDLE [PRESET] process a VST3 or LV2 bundle through the scenes that
                                            the audio-thread checker watches (preloaded on Linux,
                                            built in on Windows); PRESET is a .vstpreset or the
                                            LV2 presets' folder
)";

// A file named on the command line, relative to the working directory.
juce::File fromWorkingDirectory(const juce::String& path)
{
    // An absolute path passes through getChildFile unchanged, so both kinds of path work.
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

// The arguments from `first` on (a command's NAME=VALUE settings).
juce::StringArray argumentsFrom(const juce::StringArray& args, int first)
{
    juce::StringArray rest;
    // A `first` at or past the end gives an empty list: "save BUNDLE FILE" has three arguments and
    // asks from index 3, so there are no settings to apply.
    for (int i = first; i < args.size(); ++i)
        rest.add(args[i]);
    return rest;
}

// What every command starts from: the bundle named on the command line, and the host that loads
// it at the one rate and block size the tool uses.
struct Opening
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    // Only resolves the path and creates the host; the plug-in itself is loaded in withInstance().
    explicit Opening(const juce::String& bundlePath)
        : bundle(fromWorkingDirectory(bundlePath))
    {
    }

    // Runs `command` on a freshly loaded instance and returns its exit code; when the plug-in
    // does not load, prints why and returns 1.
    template <typename Command>
    int withInstance(Command&& command)
    {
        juce::String error;
        auto instance = host.load(bundle, sampleRate, blockSize, error);
        if (instance == nullptr)
        {
            std::cerr << "error: " << error << "\n";
            return 1;
        }
        // The instance is destroyed when this function returns, so a command must finish with it
        // here and keep no reference to it.
        return command(*instance);
    }

    const juce::File bundle;
    Host host; // outlives every instance it loads
};

void printParameters(juce::AudioProcessor& processor)
{
    // 64 is the longest name asked for, in characters. The value is the parameter's own text, so
    // it shows what the plug-in holds and not what was typed.
    for (auto* parameter : processor.getParameters())
        std::cout << "  " << parameter->getName(64) << " = " << parameter->getCurrentValueAsText()
                  << "\n";
}

int scan(Opening& opening)
{
    bool ok = false;
    // The report is printed whatever `ok` ends up as; `ok` only decides the exit code.
    std::cout << scanReport(opening.host, opening.bundle, Opening::sampleRate, Opening::blockSize,
                            ok);
    return ok ? 0 : 1;
}

int process(juce::AudioProcessor& instance, int blocks)
{
    constexpr double rate = Opening::sampleRate;
    constexpr int blockSize = Opening::blockSize;
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    // Counted in cycles, not radians, and carried from block to block. One block advances it by
    // 512 * 440 / 48000, about 4.69 cycles, so starting again at 0 for each block would put a jump
    // in the tone at every boundary.
    double phase = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        // The buffer is filled afresh for each block because processBlock() works in place and
        // leaves the plug-in's output in it. The peaks printed below are therefore those of the
        // output, for an input of amplitude 0.25.
        for (int i = 0; i < blockSize; ++i, phase += 440.0 / rate)
            for (int c = 0; c < 2; ++c)
                buffer.setSample(
                    c, i,
                    0.25f
                        * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * phase)));

        instance.processBlock(buffer, midi);
        std::cout << "block " << b << ": peak L " << buffer.getMagnitude(0, 0, blockSize)
                  << ", peak R " << buffer.getMagnitude(1, 0, blockSize) << "\n";
    }
    return 0;
}

// Applies NAME=VALUE settings through the table the renderer's --set uses.
bool applySettings(juce::AudioProcessor& instance, const juce::StringArray& settings)
{
    // Settings are applied in order, and a ToolError stops at the one that raised it, leaving the
    // earlier ones applied. Callers must give up on false, as save() and screenshot() do, or they
    // would work on a half-set instance.
    try
    {
        const ParameterTable table(instance);
        for (const auto& setting : settings)
            table.apply(parseSetting(setting));
        return true;
    }
    catch (const ToolError& error)
    {
        std::cerr << "error: " << error.what() << "\n";
        return false;
    }
}

int save(juce::AudioProcessor& instance, const juce::File& file, const juce::StringArray& settings)
{
    if (!applySettings(instance, settings))
        return 1;

    // Taken after the settings, so that the file holds them. A setting that fails returns before
    // this point and leaves an existing file untouched.
    juce::MemoryBlock state;
    instance.getStateInformation(state);
    if (!file.replaceWithData(state.getData(), state.getSize()))
    {
        std::cerr << "error: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }
    printParameters(instance);
    return 0;
}

int load(juce::AudioPluginInstance& instance, const juce::File& file)
{
    try
    {
        // A failure arrives as a ToolError and becomes exit code 1. On success the parameters are
        // read back from the instance, which shows what it made of the state.
        loadState(instance, file);
    }
    catch (const ToolError& error)
    {
        std::cerr << "error: " << error.what() << "\n";
        return 1;
    }
    printParameters(instance);
    return 0;
}

int screenshot(juce::AudioPluginInstance& instance, const juce::File& png, float level,
               const juce::StringArray& settings)
{
    // Applied before the editor is captured, so that the picture shows these values.
    if (!applySettings(instance, settings))
        return 1;

    juce::String error;
    if (!captureEditor(instance, { png, level }, error))
    {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    std::cout << "wrote " << png.getFullPathName() << "\n";
    return 0;
}

int run(const juce::StringArray& args)
{
    // Guards args[0] and args[1], which are read below without another check.
    if (args.size() < 2)
    {
        std::cerr << usage;
        return 2;
    }

    const auto command = args[0];
    Opening opening(args[1]);

    if (command == "scan")
        return scan(opening);
    if (command == "process")
    {
        // getIntValue() gives 0 for text that is not a number, and jmax raises that to 1: "abc",
        // "0" and "-3" all process one block, while leaving the argument out processes four.
        const int blocks = args.size() > 2 ? juce::jmax(1, args[2].getIntValue()) : 4;
        return opening.withInstance([&](auto& instance) { return process(instance, blocks); });
    }
    // With too few arguments this test fails, no later one matches, and control reaches the usage
    // text at the end.
    if (command == "save" && args.size() >= 3)
    {
        const auto file = fromWorkingDirectory(args[2]);
        const auto settings = argumentsFrom(args, 3);
        return opening.withInstance([&](auto& instance) { return save(instance, file, settings); });
    }
    if (command == "screenshot" && args.size() >= 3)
    {
        const auto png = fromWorkingDirectory(args[2]);
        int next = 3;
        float level = 0.0f;
        // LEVEL is told from a setting by its missing "=". With "0.5 driveID=12" the level is 0.5
        // and the settings start at index 4; with "driveID=12" alone the level stays 0 and they
        // start at index 3.
        if (args.size() > 3 && !args[3].contains("="))
            level = args[next++].getFloatValue();
        const auto settings = argumentsFrom(args, next);
        return opening.withInstance([&](auto& instance)
                                    { return screenshot(instance, png, level, settings); });
    }
    if (command == "audio-thread")
    {
        // Gets the bundle itself and not an instance from withInstance(). An empty File stands for
        // no preset.
        const auto failed = runAudioThreadScenes(
            opening.bundle, args.size() > 2 ? fromWorkingDirectory(args[2]) : juce::File());
        return failed == 0 ? 0 : 1;
    }
    if (command == "load" && args.size() >= 3)
    {
        const auto file = fromWorkingDirectory(args[2]);
        return opening.withInstance([&](auto& instance) { return load(instance, file); });
    }

    std::cerr << usage;
    return 2;
}
} // namespace

int main(int argc, char* argv[])
{
    // Lets JUCE install its X error handlers, so a harmless X error cannot end the program.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return nullptr; };
    // Must live until run() has returned, since JUCE's message handling has to exist while
    // plug-ins and editors do.
    juce::ScopedJuceInitialiser_GUI juce;
    oxbloom::host::useUtf8Console();
    juce::StringArray args;
    // The strings are decoded as UTF-8, so that names outside ASCII survive. run() expects the
    // command at index 0, with no program name before it.
    for (const auto& argument : oxbloom::host::commandLineArguments(argc, argv))
        args.add(juce::String::fromUTF8(argument.c_str()));

    return run(args);
}
