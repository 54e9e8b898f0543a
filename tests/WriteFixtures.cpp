// Writes the sound digests, reference samples and raw saved states under tests/fixtures/ from the
// plug-in's code as built now. tools/scripts/update-fixtures.sh runs it; changing what it writes
// is a deliberate, versioned act (CHANGELOG.md).
#include "support/InProcessSound.h"
#include "support/StateFixtures.h"

#include <cmath>
#include <iostream>
#include <limits>

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
// The largest sample difference between two renders, in dB below full scale (-inf if none).
double largestDifferenceDb(const Channels& a, const Channels& b)
{
    double largest = 0.0;
    for (size_t channel = 0; channel < a.size() && channel < b.size(); ++channel)
        for (size_t i = 0; i < a[channel].size() && i < b[channel].size(); ++i)
            largest =
                std::max(largest, std::abs(static_cast<double>(a[channel][i]) - b[channel][i]));
    return largest > 0.0 ? 20.0 * std::log10(largest) : -std::numeric_limits<double>::infinity();
}

// Every machine records its digests; the x86-64 build also writes the reference samples, which
// other machines' builds compare their render with.
bool writeSound(const juce::File& folder)
{
    const bool reference = soundMachine() == "x86_64";
    folder.createDirectory();
    juce::String digests = "# One line per case: name, channels, frames, and the SHA-256 of the "
                           "output as float32 samples,\n# channel 0 first";
    digests << (reference ? "" : ", rendered on " + soundMachine())
            << ". Written by tools/scripts/update-fixtures.sh.\n";

    for (const auto& c : soundCases())
    {
        const auto channels = renderInProcess(c);
        digests << c.name << " " << c.numChannels << " " << soundCaseLength(c) << " "
                << digestOf(channels) << "\n";

        if (!reference)
        {
            const auto x86 = referenceSamples(c);
            std::cout << "sound " << c.name << ": "
                      << (x86 ? juce::String(largestDifferenceDb(*x86, channels), 1)
                                    + " dBFS largest difference from x86-64"
                              : juce::String("no x86-64 reference samples"))
                      << "\n";
            continue;
        }

        const auto file = referenceFileFor(c);
        file.deleteFile();
        juce::FileOutputStream out(file);
        if (!out.openedOk())
            return false;
        juce::GZIPCompressorOutputStream zipped(out, 9);
        for (const auto& samples : channels)
            zipped.write(samples.data(), samples.size() * sizeof(float));
        std::cout << "sound " << c.name << "\n";
    }
    return digestsFile().replaceWithText(digests);
}

bool writeStates(const juce::File& folder)
{
    folder.createDirectory();
    for (const auto& c : stateCases())
    {
        TessalyoxbloomAudioProcessor processor;
        for (const auto& setting : c.settings)
            setParameterValue(processor, setting);
        if (c.windowWidth > 0)
            processor.storeEditorSize(c.windowWidth, c.windowHeight);

        juce::MemoryBlock state;
        processor.getStateInformation(state);
        if (!folder.getChildFile(c.file).replaceWithData(state.getData(), state.getSize()))
            return false;
        std::cout << "state " << c.file << "\n";
    }
    return true;
}

bool isSwitch(const juce::String& id)
{
    for (const auto& definition : ParameterDefinitions().boolParameters)
        if (definition.paramID == id)
            return true;
    return false;
}

// The preset comes from the renderer itself, through the VST3, as a user would make it.
bool writeRendererPreset(const juce::File& folder, const juce::File& renderer)
{
    const auto& c = rendererPresetCase();
    const auto scratch = juce::File::createTempFile(".wav");
    juce::StringArray command{ renderer.getFullPathName(), "--quiet", "--demo",
                               scratch.getFullPathName() };
    for (const auto& setting : c.settings)
        command.addArray({ "--set", setting.id + "="
                                        + (isSwitch(setting.id)
                                               ? juce::String(setting.value != 0.0f ? "on" : "off")
                                               : juce::String(setting.value)) });
    command.addArray({ "--save-state", folder.getChildFile(c.file).getFullPathName() });

    juce::ChildProcess process;
    const bool ok = process.start(command) && process.waitForProcessToFinish(120000)
                    && process.getExitCode() == 0;
    scratch.deleteFile();
    std::cout << "preset " << c.file << "\n";
    return ok;
}
} // namespace

// With --sound-only, only the sound of this machine; otherwise the saved states and the
// renderer's preset too.
int main(int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File fixtures(OXBLOOM_FIXTURES_DIR);
    if (argc != 2)
    {
        std::cerr << "usage: oxbloom_write_fixtures OXBLOOM_RENDER | --sound-only\n";
        return 2;
    }

    const bool soundOnly = juce::String(argv[1]) == "--sound-only";
    if (!writeSound(fixtures.getChildFile("sound"))
        || (!soundOnly
            && (!writeStates(fixtures.getChildFile("states"))
                || !writeRendererPreset(fixtures.getChildFile("states"), juce::File(argv[1])))))
    {
        std::cerr << "cannot write under " << fixtures.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
