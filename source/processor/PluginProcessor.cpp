/*
 * Carries parameter changes to the engine and the host's blocks through it. A changed parameter
 * makes updateParameters publish a full set of settings, which process takes at the start of its
 * next block and gives to the engine chunk by chunk. Quality goes separately: process reads it
 * straight from its parameter, while the latency that belongs to it is reported by updateLatency.
 * prepareToPlay has to come before the first block, because process takes its channel count and
 * chunk length from the engine's spec.
 */
#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "processor/presets/PresetFolder.h"

namespace oxbloom
{
namespace
{
// Switches are stored as floats too, 0 for off. Relaxed loads are enough because each value is
// read for itself and orders no other memory.
bool isOn(const std::atomic<float>& value)
{
    return value.load(std::memory_order_relaxed) != 0.0f;
}

float plainValue(const std::atomic<float>& value)
{
    return value.load(std::memory_order_relaxed);
}
} // namespace

// Each lookup is dereferenced at once, and JUCE returns null for an unknown ID, so the layout must
// already hold all of these parameters.
TessalyoxbloomAudioProcessor::ParameterValues::ParameterValues(
    juce::AudioProcessorValueTreeState& state)
    : input(*state.getRawParameterValue(ids::input))
    , output(*state.getRawParameterValue(ids::output))
    , age(*state.getRawParameterValue(ids::age))
    , hissVolume(*state.getRawParameterValue(ids::hissVolume))
    , dustVolume(*state.getRawParameterValue(ids::dustVolume))
    , movement(*state.getRawParameterValue(ids::movement))
    , track(*state.getRawParameterValue(ids::track))
    , mono(*state.getRawParameterValue(ids::mono))
    , clip(*state.getRawParameterValue(ids::clip))
    , mix(*state.getRawParameterValue(ids::mix))
    , quality(*state.getRawParameterValue(ids::quality))
{
}

// A choice parameter's raw value is its index as a float, so 0 gives Standard and 1 gives High,
// with the threshold halfway between.
Quality TessalyoxbloomAudioProcessor::ParameterValues::readQuality() const
{
    return plainValue(quality) >= 0.5f ? Quality::high : Quality::standard;
}

// Values are matched to ChainSettings by position. They are loaded one after another, so a change
// arriving midway can give a mixed set; that change's own callback then publishes a fresh one.
ChainSettings TessalyoxbloomAudioProcessor::ParameterValues::read() const
{
    return { plainValue(input),
             plainValue(output),
             plainValue(age),
             plainValue(hissVolume),
             plainValue(dustVolume),
             plainValue(movement),
             isOn(track),
             isOn(mono),
             isOn(clip),
             plainValue(mix) };
}

// Members are built in the order the class declares them: the definitions before the tree made
// from them, and the tree before everything that takes a reference to it.
TessalyoxbloomAudioProcessor::TessalyoxbloomAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    , treeState(*this, nullptr, StateFormat::parametersType,
                createParameterLayout(parameterDefinitions))
    , savedState(treeState)
    , values(treeState)
    , presets(treeState, userPresetFolder())
    , comparison(treeState, presets)
{
    for (const auto& id : parameterDefinitions.allIDs())
        treeState.addParameterListener(id, this);

    // A tick every 100 ms repeats updateLatency, which picks up a quality set from another thread.
    startTimerHz(10);
}

TessalyoxbloomAudioProcessor::~TessalyoxbloomAudioProcessor()
{
    // The timer and the listeners both call into members, so they are detached while those members
    // still exist.
    stopTimer();
    for (const auto& id : parameterDefinitions.allIDs())
        treeState.removeParameterListener(id, this);
}

// The value passed in is ignored, since updateParameters reads the whole set again.
void TessalyoxbloomAudioProcessor::parameterChanged(const juce::String& parameterID, float)
{
    updateParameters();
    // JUCE's own test for the message thread takes a lock; this one does not.
    if (parameterID == ids::quality && juce::Thread::getCurrentThreadId() == messageThread)
        updateLatency();
}

// JUCE notifies the host just when the number differs from the last one, so repeating this from
// the timer costs little.
void TessalyoxbloomAudioProcessor::updateLatency()
{
    setLatencySamples(Engine::latencyFor(values.readQuality(), getSampleRate()));
}

void TessalyoxbloomAudioProcessor::updateParameters()
{
    pendingSettings.publish(values.read());
}

void TessalyoxbloomAudioProcessor::prepareToPlay(double sampleRate,
                                                 int maximumExpectedSamplesPerBlock)
{
    // Hosts set these before preparing; doing it here as well keeps getSampleRate() equal to the
    // prepared rate for any caller.
    setRateAndBufferSizeDetails(sampleRate, maximumExpectedSamplesPerBlock);

    // A change made while stopped reaches the gains before preparation, which starts them at it.
    // Without one, the very first preparation fades the gains in from silence.
    if (const auto changed = pendingSettings.take())
        engine.setStandardSettings(*changed);

    // Publishing first gives take something to return, so the settings start from the present
    // values even if nothing has changed.
    updateParameters();
    settings = *pendingSettings.take();

    const auto numChannels = juce::jmax(getTotalNumInputChannels(), getTotalNumOutputChannels());
    // The length is held at 0 or above before the cast, as a negative one would become a huge
    // unsigned number.
    engine.prepare({ sampleRate,
                     static_cast<juce::uint32>(juce::jmax(0, maximumExpectedSamplesPerBlock)),
                     static_cast<juce::uint32>(numChannels) },
                   settings, values.readQuality());
    engine.setStandardSettings(settings);
    updateLatency();
}

void TessalyoxbloomAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process(buffer, false);
}

void TessalyoxbloomAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer,
                                                        juce::MidiBuffer& midi)
{
    // Choosing Standard is not enough for the plain bypass: until the engine reports itself steady
    // in it, blocks keep going through process.
    if (values.readQuality() == Quality::standard && engine.isSteadyIn(Quality::standard))
        juce::AudioProcessor::processBlockBypassed(buffer, midi);
    else
        process(buffer, true);
}

void TessalyoxbloomAudioProcessor::process(juce::AudioBuffer<float>& buffer, bool bypassed)
{
    juce::ScopedNoDenormals noDenormals;

    if (const auto changed = pendingSettings.take())
        settings = *changed;
    // Read once, so that all chunks of a block run at the same quality.
    const auto quality = values.readQuality();

    // Channels beyond the prepared count have no filter state or noise: silence them.
    const auto& spec = engine.getSpec();
    const int numChannels = juce::jmin(buffer.getNumChannels(), static_cast<int>(spec.numChannels));
    for (int channel = numChannels; channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());

    // A block longer than prepared is processed in chunks of the prepared length, so the noise
    // buffer always covers it. A block of 0 samples still runs the chain once.
    const int chunkLength = juce::jmax(1, static_cast<int>(spec.maximumBlockSize));
    int start = 0;
    // With 512 samples prepared, a block of 1200 runs as 512, 512 and 176. The chunk length is at
    // least 1, so start moves on even after preparation for 0 samples.
    do
    {
        const int length = juce::jmin(chunkLength, buffer.getNumSamples() - start);
        // This buffer refers to the host's samples from start onwards rather than copying them, so
        // what the engine writes lands directly in the output.
        juce::AudioBuffer<float> chunk(buffer.getArrayOfWritePointers(), numChannels, start,
                                       length);
        engine.process(chunk, settings, quality, bypassed);
        start += length;
    } while (start < buffer.getNumSamples());
}

juce::AudioProcessorEditor* TessalyoxbloomAudioProcessor::createEditor()
{
    return new TessalyoxbloomAudioProcessorEditor(*this);
}

// Accepts mono to mono and stereo to stereo. Mono into stereo is refused by the last comparison,
// and so is a disabled input, whose empty set matches neither.
bool TessalyoxbloomAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}
} // namespace oxbloom

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new oxbloom::TessalyoxbloomAudioProcessor();
}
