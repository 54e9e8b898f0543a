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

std::unique_ptr<juce::AudioPluginInstance> loadOrReport(Host& host, const juce::File& bundle,
                                                        double rate, int blockSize)
{
    juce::String error;
    auto instance = host.load(bundle, rate, blockSize, error);
    if (instance == nullptr)
        std::cerr << "error: " << error << "\n";
    return instance;
}

void printParameters(juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        std::cout << "  " << parameter->getName(64) << " = " << parameter->getCurrentValueAsText()
                  << "\n";
}

int scan(Host& host, const juce::File& bundle)
{
    bool ok = false;
    std::cout << scanReport(host, bundle, ok);
    return ok ? 0 : 1;
}

int process(Host& host, const juce::File& bundle, int blocks)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    auto instance = loadOrReport(host, bundle, rate, blockSize);
    if (instance == nullptr)
        return 1;

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    double phase = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i, phase += 440.0 / rate)
            for (int c = 0; c < 2; ++c)
                buffer.setSample(
                    c, i,
                    0.25f
                        * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * phase)));

        instance->processBlock(buffer, midi);
        std::cout << "block " << b << ": peak L " << buffer.getMagnitude(0, 0, blockSize)
                  << ", peak R " << buffer.getMagnitude(1, 0, blockSize) << "\n";
    }
    return 0;
}

// Applies NAME=VALUE settings through the table the renderer's --set uses.
bool applySettings(juce::AudioProcessor& instance, const juce::StringArray& settings)
{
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

int save(Host& host, const juce::File& bundle, const juce::File& file,
         const juce::StringArray& settings)
{
    auto instance = loadOrReport(host, bundle, 48000.0, 512);
    if (instance == nullptr)
        return 1;

    if (!applySettings(*instance, settings))
        return 1;

    juce::MemoryBlock state;
    instance->getStateInformation(state);
    if (!file.replaceWithData(state.getData(), state.getSize()))
    {
        std::cerr << "error: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }
    printParameters(*instance);
    return 0;
}

int load(Host& host, const juce::File& bundle, const juce::File& file)
{
    auto instance = loadOrReport(host, bundle, 48000.0, 512);
    if (instance == nullptr)
        return 1;

    try
    {
        loadState(*instance, file);
    }
    catch (const ToolError& error)
    {
        std::cerr << "error: " << error.what() << "\n";
        return 1;
    }
    printParameters(*instance);
    return 0;
}

int screenshot(Host& host, const juce::File& bundle, const juce::File& png, float level,
               const juce::StringArray& settings)
{
    auto instance = loadOrReport(host, bundle, 48000.0, 512);
    if (instance == nullptr)
        return 1;

    if (!applySettings(*instance, settings))
        return 1;

    juce::String error;
    if (!captureEditor(*instance, { png, level }, error))
    {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    std::cout << "wrote " << png.getFullPathName() << "\n";
    return 0;
}

int run(const juce::StringArray& args)
{
    if (args.size() < 2)
    {
        std::cerr << usage;
        return 2;
    }

    const auto command = args[0];
    const juce::File bundle = juce::File::getCurrentWorkingDirectory().getChildFile(args[1]);
    Host host;

    if (command == "scan")
        return scan(host, bundle);
    if (command == "process")
        return process(host, bundle, args.size() > 2 ? juce::jmax(1, args[2].getIntValue()) : 4);
    if (command == "save" && args.size() >= 3)
    {
        juce::StringArray settings;
        for (int i = 3; i < args.size(); ++i)
            settings.add(args[i]);
        return save(host, bundle, juce::File::getCurrentWorkingDirectory().getChildFile(args[2]),
                    settings);
    }
    if (command == "screenshot" && args.size() >= 3)
    {
        int next = 3;
        float level = 0.0f;
        if (args.size() > 3 && !args[3].contains("="))
            level = args[next++].getFloatValue();
        juce::StringArray settings;
        for (int i = next; i < args.size(); ++i)
            settings.add(args[i]);
        return screenshot(host, bundle,
                          juce::File::getCurrentWorkingDirectory().getChildFile(args[2]), level,
                          settings);
    }
    if (command == "audio-thread")
    {
        const auto failed = runAudioThreadScenes(
            bundle, args.size() > 2 ? juce::File::getCurrentWorkingDirectory().getChildFile(args[2])
                                    : juce::File());
        return failed == 0 ? 0 : 1;
    }
    if (command == "load" && args.size() >= 3)
        return load(host, bundle, juce::File::getCurrentWorkingDirectory().getChildFile(args[2]));

    std::cerr << usage;
    return 2;
}
} // namespace

int main(int argc, char* argv[])
{
    // Lets JUCE install its X error handlers, so a harmless X error cannot end the program.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juce;
    oxbloom::host::useUtf8Console();
    juce::StringArray args;
    for (const auto& argument : oxbloom::host::commandLineArguments(argc, argv))
        args.add(juce::String::fromUTF8(argument.c_str()));

    return run(args);
}
