/*
 * Passes a signal through the hosted plug-in block by block and writes the result to an audio
 * file. render() checks the job, opens the source and sets up the plug-in, then each block goes
 * from the source into one shared buffer, is processed in place and goes on to the writer. Counts
 * of samples read, processed and written keep the output aligned with the input. The output is
 * committed last, so a failure on the way throws before that point. listParameters() loads the
 * plug-in the same way, only to describe it.
 */
#include "Renderer.h"

#include "AudioFiles.h"
#include "DemoSignal.h"
#include "NonFiniteSamples.h"
#include "Notes.h"
#include "OutputFile.h"
#include "PluginHost.h"
#include "PluginState.h"
#include "Presets.h"
#include "Progress.h"
#include "RenderError.h"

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

void checkDistinct(const RenderJob& job)
{
    // An empty input File stands for the built-in demo, which no output can overwrite, so the
    // comparison is skipped.
    if (job.input != juce::File() && (job.output == job.input || isSameFile(job.output, job.input)))
        throw RenderError("output " + quoted(job.output)
                          + " is the input; the renderer never overwrites its input");

    if (job.stateToSave == juce::File())
        return;

    checkWritableDestination(job.stateToSave, "state");
    // Files the job leaves unset are empty and clash with nothing.
    for (const auto& other : { job.input, job.output, job.stateToLoad })
        if (other != juce::File()
            && (job.stateToSave == other || isSameFile(job.stateToSave, other)))
            throw RenderError("--save-state " + quoted(job.stateToSave)
                              + " names a file the render reads or writes; choose another name");
}

// Call it after the last block: both counts grow while samples are read and written.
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

std::unique_ptr<SignalSource> openSource(const RenderJob& job)
{
    if (job.input == juce::File())
        return bufferSource(synthesizeDemo(), demoSampleRate, demoBitsPerSample,
                            "the built-in demo");

    return openInput(job.input);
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

    // Set before render() prepares the plug-in, so that it already knows it has no real-time
    // deadline when it is prepared.
    instance->setNonRealtime(true);
    return instance;
}

RenderResult render(const RenderJob& job)
{
    if (job.blockSize < 1 || job.blockSize > largestBlockSize)
        throw RenderError("--block must be from 1 to " + std::to_string(largestBlockSize));

    OutputFormats files;
    auto& format = files.formatFor(job.output);
    checkWritableDestination(job.output, "output");
    checkDistinct(job);
    auto source = openSource(job);

    // Settings first reach the plug-in's controller, then its processor when the state is
    // read (which flushes them), and the processor is prepared afresh: the render starts at
    // the chosen settings rather than ramping towards them.
    host::Host host;
    // Declared after `host`, so it is destroyed first, even when an exception unwinds. It stays
    // null for a dry render, and the steps below test for that.
    std::unique_ptr<juce::AudioPluginInstance> instance;
    if (!job.dry)
    {
        instance =
            loadPlugin(host, job.plugin, source->sampleRate, job.blockSize, source->numChannels);

        // The order decides which value holds: a factory preset sets every parameter over the
        // loaded state, a user preset loads over both, and the single settings come last so that
        // they override whatever was loaded.
        if (job.stateToLoad != juce::File())
            loadState(*instance, job.stateToLoad);
        if (job.preset != nullptr)
            applyPreset(*instance, *job.preset);
        if (job.userPreset != juce::File())
            loadState(*instance, job.userPreset);

        const ParameterTable parameters(*instance);
        for (const auto& setting : job.settings)
            parameters.apply(setting);

        // The bytes are not used; only the flush that reading the state causes is wanted, and it
        // must come before prepareToPlay().
        juce::MemoryBlock flushed;
        instance->getStateInformation(flushed);
        instance->prepareToPlay(source->sampleRate, job.blockSize);
    }
    else if (!job.settings.empty() || job.stateToLoad != juce::File()
             || job.stateToSave != juce::File() || job.preset != nullptr
             || job.userPreset != juce::File())
    {
        throw RenderError("--dry renders without the plug-in; it takes no --set, --preset, "
                          "--state or --save-state");
    }

    OutputFile output(job.output);
    // Declared after `output`, so an exception destroys the writer before the output it writes to.
    auto writer = files.createWriter(format, output.createStream(), source->sampleRate,
                                     source->numChannels, source->bitsPerSample);

    Progress progress(source->lengthInSamples, source->sampleRate, job.showProgress);
    juce::AudioBuffer<float> buffer(source->numChannels, job.blockSize);
    juce::MidiBuffer midi;
    NonFiniteSamples nonFiniteOutput;
    juce::int64 position = 0; // samples read

    // A plug-in with latency gives each input sample that many samples later: the first ones
    // out are dropped, and once the input has run out, silence goes in until the last of it has
    // come out, so the output lines up with the input and has its length.
    const int latency = instance != nullptr ? juce::jmax(0, instance->getLatencySamples()) : 0;
    juce::int64 processed = 0, written = 0;
    const auto processAndWrite = [&](int numSamples)
    {
        if (instance != nullptr)
        {
            midi.clear();
            instance->processBlock(buffer, midi);
        }
        // With a latency of 700 and blocks of 512, the first call drops all 512 samples, the
        // second drops 188 and keeps 324, and later calls drop none.
        const auto dropped =
            static_cast<int>(juce::jlimit<juce::int64>(0, numSamples, latency - processed));
        // Advanced before the early return below, so that a block dropped whole still counts
        // towards the latency.
        processed += numSamples;
        const int kept = numSamples - dropped;
        if (kept == 0)
            return;

        // The file never holds a sample a player cannot play.
        juce::AudioBuffer<float> out(buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                     dropped, kept);
        // `written` is still the output position of this block's first kept sample; it moves on
        // only after the write.
        nonFiniteOutput.silence(out, kept, written);
        if (!writer->writeFromAudioSampleBuffer(out, 0, kept))
            throw RenderError("cannot write " + quoted(job.output) + " (disk full?)");
        written += kept;
    };

    // Reading ends where the input's samples end, which may be before its header said.
    for (;;)
    {
        // Polled before each read; a null pointer means that nothing can stop the job.
        if (job.stopRequested != nullptr && job.stopRequested->load())
            throw RenderInterrupted();

        // Back to the full block size, as the last pass may have shortened the buffer; the memory
        // is reused rather than allocated again.
        buffer.setSize(source->numChannels, job.blockSize, false, false, true);
        const int numSamples = source->read(buffer);
        if (numSamples == 0)
            break;
        // Shortened to what was read, keeping the samples, so that the plug-in never processes
        // stale data after the end of a short block.
        buffer.setSize(source->numChannels, numSamples, true, false, true);

        processAndWrite(numSamples);
        position += numSamples;
        progress.update(position);
    }
    // Without latency everything read is already written and this loop does not run. With 1000
    // samples read, a latency of 700 and blocks of 512, 300 are written by now; silent blocks of
    // 512 and 188 bring out the other 700.
    while (written < position)
    {
        const auto numSamples = static_cast<int>(
            juce::jmin<juce::int64>(job.blockSize, position + latency - processed));
        buffer.setSize(source->numChannels, numSamples, false, false, true);
        // Resizing leaves old samples in the buffer, which would otherwise go into the plug-in
        // again.
        buffer.clear();
        processAndWrite(numSamples);
    }
    source->finish();

    writer.reset(); // completes the file's header
    output.close();
    // Ends the bar's line before any note is printed, so that the two do not share a line.
    progress.finish();
    reportNonFinite(job, *source, nonFiniteOutput);

    if (instance != nullptr)
        instance->releaseResources();

    // `instance` is not null here, because a dry job with a state to save was refused above.
    // Written before the commit, so a failure to save the state leaves the output uncommitted.
    if (job.stateToSave != juce::File())
        writeWholeFile(job.stateToSave, presetOf(*instance));

    output.commit();
    // `position` counts the samples really read, which may be fewer than the source announced; the
    // output has the same length.
    return { source->description, source->sampleRate, source->numChannels, position };
}

juce::String listParameters(const juce::File& plugin)
{
    host::Host host;
    // The sample rate, block size and stereo layout only serve to load the plug-in; no audio is
    // processed here.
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
