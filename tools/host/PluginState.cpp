/*
 * Reads a state file within a size limit, restores it into a hosted plug-in, and takes the
 * plug-in's state back as a preset. loadState sorts the data by its first bytes: a VST3 preset
 * goes to the VST3 client, and anything else must first unpack as JUCE's XML state before the
 * instance receives it. Presets are both set and taken through withVst3Client, which reaches the
 * client by a visitor.
 */
#include "PluginState.h"

#include <cstring>
#include <optional>

namespace oxbloom::host
{
namespace
{
// Calls `use` with the VST3 preset calls of a hosted instance and returns its result.
// JUCE hands the visitor a client that lives only for the visit, so it is used there and no
// reference to it is kept.
template <typename Use>
auto withVst3Client(juce::AudioPluginInstance& instance, Use use)
{
    using Client = juce::ExtensionsVisitor::VST3Client;
    using Result = decltype(use(std::declval<const Client&>()));

    struct Visitor final : juce::ExtensionsVisitor
    {
        explicit Visitor(Use& u)
            : use(u)
        {
        }
        void visitVST3Client(const Client& client) override { result = use(client); }

        Use& use;
        // Stays empty when visitVST3Client is never called, which is how an instance of another
        // format is told apart from a call that returned false.
        std::optional<Result> result;
    };

    Visitor visitor(use);
    instance.getExtensions(visitor);
    if (!visitor.result.has_value())
        throw ToolError("the plug-in is not a VST3; its state cannot be read or written");
    return std::move(*visitor.result);
}

bool looksLikeVst3Preset(const juce::MemoryBlock& data)
{
    // The size is tested first so that memcmp never reads past a shorter block.
    return data.getSize() >= 4 && std::memcmp(data.getData(), "VST3", 4) == 0;
}
} // namespace

juce::MemoryBlock readStateFile(const juce::File& file)
{
    const auto cannotRead = "state file " + quoted(file) + " does not exist or cannot be read";
    if (!file.exists() || file.isDirectory())
        throw ToolError(cannotRead);
    // Spares reading a large ordinary file. A device may report a size of 0 and pass; the loop
    // below stops it.
    if (file.getSize() > static_cast<juce::int64>(largestStateFile))
        throw ToolError("state file " + quoted(file) + " is larger than 16 MB; not a state");

    // Read in pieces rather than by the size the file system reports, which a device does not.
    juce::FileInputStream input(file);
    if (input.failedToOpen())
        throw ToolError(cannotRead);

    juce::MemoryBlock data;
    juce::HeapBlock<char> piece(65536);
    for (int got; (got = input.read(piece.get(), 65536)) > 0;)
    {
        data.append(piece.get(), static_cast<size_t>(got));
        // Checked after each piece, so at most 65536 bytes beyond the limit are ever held. A file
        // of exactly 16777216 bytes is accepted.
        if (data.getSize() > largestStateFile)
            throw ToolError("state file " + quoted(file)
                            + " does not end within 16 MB; not a state");
    }
    return data;
}

void loadState(juce::AudioPluginInstance& instance, const juce::MemoryBlock& data,
               const juce::File& file)
{
    if (looksLikeVst3Preset(data))
    {
        if (!withVst3Client(instance, [&](const auto& client) { return client.setPreset(data); }))
            throw ToolError("state file " + quoted(file)
                            + " is a VST3 preset of another plug-in, or damaged");
        return;
    }

    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(data.getData(), static_cast<int>(data.getSize()));
    // setStateInformation returns nothing, so data of the wrong kind has to be refused here,
    // before the instance is touched.
    if (xml == nullptr || !xml->hasTagName("VST3PluginState"))
        throw ToolError("state file " + quoted(file)
                        + " is not a plug-in state (.vstpreset, or a file from oxbloom-host save)");

    instance.setStateInformation(data.getData(), static_cast<int>(data.getSize()));
}

void loadState(juce::AudioPluginInstance& instance, const juce::File& file)
{
    loadState(instance, readStateFile(file), file);
}

juce::MemoryBlock presetOf(juce::AudioPluginInstance& instance)
{
    auto preset = withVst3Client(instance, [](const auto& client) { return client.getPreset(); });
    // An empty preset counts as a failure, so a caller never receives an empty block to save.
    if (preset.isEmpty())
        throw ToolError("the plug-in did not give its state");
    return preset;
}
} // namespace oxbloom::host
