// The scan command's report: what a host sees in a bundle, from the module's own factory to
// the loaded plug-in's parameters, layouts and programs, as text.
#include "ScanReport.h"

#include "Vst3Module.h"

namespace oxbloom::host
{
namespace
{
// Padding comes before the prefix, so 0x1A2B prints as 0x00001A2B. The 64-bit cast keeps a word
// with its top bit set positive.
juce::String hexWord(juce::uint32 word)
{
    return "0x"
           + juce::String::toHexString(static_cast<juce::int64>(word))
                 .paddedLeft('0', 8)
                 .toUpperCase();
}
} // namespace

juce::String scanReport(Host& host, const juce::File& bundle, double sampleRate, int blockSize,
                        bool& ok)
{
    juce::String report;
    juce::String error;
    // Cleared at the start and set only after the last step, so every early return leaves it
    // false. The steps go from the factory to the description to a loaded instance, and a later
    // failure keeps the text gathered so far.
    ok = false;

    FactoryInfo factory;
    if (!readFactory(bundle, factory, error))
        return "error: " + error + "\n";

    report << "module:   " << moduleBinaryOf(bundle).getFullPathName() << "\n"
           << "vendor:   " << factory.vendor << "\n"
           << "url:      " << factory.url << "\n"
           << "classes:  " << static_cast<int>(factory.classes.size()) << "\n";

    for (const auto& c : factory.classes)
    {
        report << "  class \"" << c.name << "\" category \"" << c.category << "\" sub-categories \""
               << c.subCategories << "\" version " << c.version << " (" << c.sdkVersion << ")\n"
               << "    id";
        for (auto word : c.classIdWords)
            report << " " << hexWord(word);
        report << "\n    bytes";
        // Two digits for each byte, so 5 prints as 05 and the columns stay even.
        for (auto byte : c.classIdBytes)
            report << " " << juce::String::toHexString(byte).paddedLeft('0', 2).toUpperCase();
        report << "\n";
    }

    juce::PluginDescription description;
    if (!host.describe(bundle, description, error))
        return report + "error: " + error + "\n";

    report << "plug-in:  " << description.name << " by " << description.manufacturerName
           << ", version " << description.version << ", category " << description.category
           << (description.isInstrument ? ", instrument" : ", effect") << "\n";

    // The instance is destroyed when this function returns, while the caller's host, which must
    // outlive it, still exists.
    auto instance = host.load(bundle, sampleRate, blockSize, error);
    if (instance == nullptr)
        return report + "error: " + error + "\n";

    report << "parameters (host order):\n";
    int index = 0;
    for (auto* parameter : instance->getParameters())
    {
        // Only hosted parameters carry an ID; others print "?". This is the ID as the host sees
        // it, not the ID string that ParameterTable recovers.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter);
        report << "  " << index++ << " id " << (hosted != nullptr ? hosted->getParameterID() : "?")
               << " \"" << parameter->getName(64) << "\" default \""
               << parameter->getText(parameter->getDefaultValue(), 64) << "\""
               << (parameter->isAutomatable() ? "" : " (not automatable)") << "\n";
    }

    report << "bus layouts:\n";
    // probeLayouts releases the instance and prepares it again, so it is back in its loaded state
    // for the program and editor queries that follow.
    for (const auto& [name, accepted] : probeLayouts(*instance))
        report << "  " << (accepted ? "accepted  " : "refused   ") << name << "\n";

    // With no programs the line is still printed, with nothing after its label.
    report << "programs: " << vst3ProgramNames(*instance).joinIntoString(", ") << "\n";
    report << "editor:   " << (instance->hasEditor() ? "yes" : "no") << "\n";
    ok = true;
    return report;
}
} // namespace oxbloom::host
