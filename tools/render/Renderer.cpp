#include "Renderer.h"

#include "AudioFiles.h"
#include "DemoSignal.h"
#include "NonFiniteSamples.h"
#include "Notes.h"
#include "OutputFile.h"
#include "PluginHost.h"
#include "Presets.h"
#include "Progress.h"
#include "RenderError.h"

#include <optional>
#include <utility>

namespace oxbloom::render
{
namespace
{
juce::AudioChannelSet channelSetFor(int numChannels)
{
    if (numChannels == 1)
        return juce::AudioChannelSet::mono();
    if (numChannels == 2)
        return juce::AudioChannelSet::stereo();
    return juce::AudioChannelSet::discreteChannels(numChannels);
}

juce::String layoutName(int numChannels)
{
    if (numChannels == 1)
        return "mono";
    if (numChannels == 2)
        return "stereo";
    return juce::String(numChannels) + "-channel";
}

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
        std::optional<Result> result;
    };

    Visitor visitor(use);
    instance.getExtensions(visitor);
    if (!visitor.result.has_value())
        throw RenderError("the plug-in is not a VST3; its state cannot be read or written");
    return std::move(*visitor.result);
}

bool looksLikeVst3Preset(const juce::MemoryBlock& data)
{
    return data.getSize() >= 4 && std::memcmp(data.getData(), "VST3", 4) == 0;
}

void checkDistinct(const RenderJob& job)
{
    if (job.input != juce::File() && (job.output == job.input || isSameFile(job.output, job.input)))
        throw RenderError("output " + quoted(job.output)
                          + " is the input; the renderer never overwrites its input");

    if (job.stateToSave == juce::File())
        return;

    checkWritableDestination(job.stateToSave, "state");
    for (const auto& other : { job.input, job.output, job.stateToLoad })
        if (other != juce::File()
            && (job.stateToSave == other || isSameFile(job.stateToSave, other)))
            throw RenderError("--save-state " + quoted(job.stateToSave)
                              + " names a file the render reads or writes; choose another name");
}

void reportNonFinite(const RenderJob& job, const SignalSource& source,
                     const NonFiniteSamples& output)
{
    if (source.nonFinite.count() > 0)
        printNote("input " + quoted(job.input) + " holds "
                  + source.nonFinite.describe(source.sampleRate).toStdString()
                  + "; rendered as silence");
    if (output.count() > 0)
        printNote("the plug-in gave " + output.describe(source.sampleRate).toStdString()
                  + "; written as silence");
}

std::unique_ptr<SignalSource> openSource(AudioFiles& files, const RenderJob& job)
{
    if (job.input == juce::File())
        return bufferSource(synthesizeDemo(), demoSampleRate, demoBitsPerSample,
                            "the built-in demo");

    return fileSource(files.openReader(job.input), job.input);
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadPlugin(host::Host& host, const juce::File& plugin,
                                                      double sampleRate, int blockSize,
                                                      int numChannels)
{
    if (!plugin.exists())
        throw RenderError("plug-in " + quoted(plugin)
                          + " not found; build it first or pass --plugin PATH to a VST3 bundle");

    juce::String error;
    auto instance = host.load(plugin, sampleRate, blockSize, error);
    if (instance == nullptr)
        throw RenderError("cannot load the plug-in " + quoted(plugin) + ": " + error.toStdString());

    // Layouts are negotiated while the plug-in is inactive, as a DAW does.
    instance->releaseResources();

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(channelSetFor(numChannels));
    layout.outputBuses.add(channelSetFor(numChannels));
    if (!instance->checkBusesLayoutSupported(layout) || !instance->setBusesLayout(layout))
        throw RenderError("unsupported layout: " + instance->getName().toStdString()
                          + " does not take " + layoutName(numChannels).toStdString()
                          + " audio (mono and stereo files work)");

    instance->setNonRealtime(true);
    return instance;
}

void loadState(juce::AudioPluginInstance& instance, const juce::File& file)
{
    juce::MemoryBlock data;
    if (!file.existsAsFile() || !file.loadFileAsData(data))
        throw RenderError("state file " + quoted(file) + " does not exist or cannot be read");

    if (looksLikeVst3Preset(data))
    {
        if (!withVst3Client(instance, [&](const auto& client) { return client.setPreset(data); }))
            throw RenderError("state file " + quoted(file)
                              + " is a VST3 preset of another plug-in, or damaged");
        return;
    }

    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(data.getData(), static_cast<int>(data.getSize()));
    if (xml == nullptr || !xml->hasTagName("VST3PluginState"))
        throw RenderError(
            "state file " + quoted(file)
            + " is not a plug-in state (.vstpreset, or a file from oxbloom-host save)");

    instance.setStateInformation(data.getData(), static_cast<int>(data.getSize()));
}

juce::MemoryBlock presetOf(juce::AudioPluginInstance& instance)
{
    auto preset = withVst3Client(instance, [](const auto& client) { return client.getPreset(); });
    if (preset.isEmpty())
        throw RenderError("the plug-in did not give its state");
    return preset;
}

RenderResult render(const RenderJob& job)
{
    if (job.blockSize < 1 || job.blockSize > largestBlockSize)
        throw RenderError("--block must be from 1 to " + std::to_string(largestBlockSize));

    AudioFiles files;
    auto& format = files.formatFor(job.output);
    checkWritableDestination(job.output, "output");
    checkDistinct(job);
    auto source = openSource(files, job);

    // Settings first reach the plug-in's controller, then its processor when the state is
    // read (which flushes them), and the processor is prepared afresh: the render starts at
    // the chosen settings rather than ramping towards them.
    host::Host host;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    if (!job.dry)
    {
        instance =
            loadPlugin(host, job.plugin, source->sampleRate, job.blockSize, source->numChannels);

        if (job.stateToLoad != juce::File())
            loadState(*instance, job.stateToLoad);
        if (job.preset != nullptr)
            applyPreset(*instance, *job.preset);

        const ParameterTable parameters(*instance);
        for (const auto& setting : job.settings)
            parameters.apply(setting);

        juce::MemoryBlock flushed;
        instance->getStateInformation(flushed);
        instance->prepareToPlay(source->sampleRate, job.blockSize);
    }
    else if (!job.settings.empty() || job.stateToLoad != juce::File()
             || job.stateToSave != juce::File() || job.preset != nullptr)
    {
        throw RenderError("--dry renders without the plug-in; it takes no --set, --preset, "
                          "--state or --save-state");
    }

    OutputFile output(job.output);
    auto writer = files.createWriter(format, output.createStream(), source->sampleRate,
                                     source->numChannels, source->bitsPerSample);

    Progress progress(source->lengthInSamples, source->sampleRate, job.showProgress);
    juce::AudioBuffer<float> buffer(source->numChannels, job.blockSize);
    juce::MidiBuffer midi;
    NonFiniteSamples nonFiniteOutput;

    for (juce::int64 position = 0; position < source->lengthInSamples;)
    {
        if (job.stopRequested != nullptr && job.stopRequested->load())
            throw RenderInterrupted();

        const auto numSamples = static_cast<int>(
            juce::jmin<juce::int64>(job.blockSize, source->lengthInSamples - position));
        buffer.setSize(source->numChannels, numSamples, false, false, true);
        source->read(buffer, position, numSamples);

        if (instance != nullptr)
        {
            midi.clear();
            instance->processBlock(buffer, midi);
        }
        // The file never holds a sample a player cannot play.
        nonFiniteOutput.silence(buffer, numSamples, position);

        if (!writer->writeFromAudioSampleBuffer(buffer, 0, numSamples))
            throw RenderError("cannot write " + quoted(job.output) + " (disk full?)");

        position += numSamples;
        progress.update(position);
    }

    writer.reset(); // completes the file's header
    output.close();
    progress.finish();
    reportNonFinite(job, *source, nonFiniteOutput);

    if (instance != nullptr)
        instance->releaseResources();

    if (job.stateToSave != juce::File())
        writeWholeFile(job.stateToSave, presetOf(*instance));

    output.commit();
    return { source->description, source->sampleRate, source->numChannels,
             source->lengthInSamples };
}

juce::String listParameters(const juce::File& plugin)
{
    host::Host host;
    auto instance = loadPlugin(host, plugin, 48000.0, defaultBlockSize, 2);
    const ParameterTable table(*instance);

    juce::String text;
    text << instance->getName() << " (" << plugin.getFullPathName() << ")\n\n"
         << table.describe()
         << "\nSet a parameter by ID or name, in the units shown: --set driveID=12 --set \"Hiss "
            "Volume=-6\" --set Mono=on\n";
    return text;
}
} // namespace oxbloom::render
