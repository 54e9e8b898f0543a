#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"

namespace oxbloom
{
namespace
{
bool isOn(const std::atomic<float>& value)
{
    return value.load(std::memory_order_relaxed) != 0.0f;
}

float plainValue(const std::atomic<float>& value)
{
    return value.load(std::memory_order_relaxed);
}
} // namespace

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
{
}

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
             isOn(clip) };
}

TessalyoxbloomAudioProcessor::TessalyoxbloomAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    , treeState(*this, nullptr, "PARAMETERS", createParameterLayout(parameterDefinitions))
    , savedState(treeState)
    , values(treeState)
{
    for (const auto& definition : parameterDefinitions.floatParameters)
        treeState.addParameterListener(definition.paramID, this);
    for (const auto& definition : parameterDefinitions.boolParameters)
        treeState.addParameterListener(definition.paramID, this);
}

TessalyoxbloomAudioProcessor::~TessalyoxbloomAudioProcessor()
{
    for (const auto& definition : parameterDefinitions.floatParameters)
        treeState.removeParameterListener(definition.paramID, this);
    for (const auto& definition : parameterDefinitions.boolParameters)
        treeState.removeParameterListener(definition.paramID, this);
}

void TessalyoxbloomAudioProcessor::parameterChanged(const juce::String&, float)
{
    updateParameters();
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
        chain.setSettings(*changed);

    const auto numChannels = juce::jmax(getTotalNumInputChannels(), getTotalNumOutputChannels());
    chain.prepare({ sampleRate,
                    static_cast<juce::uint32>(juce::jmax(0, maximumExpectedSamplesPerBlock)),
                    static_cast<juce::uint32>(numChannels) });

    updateParameters();
    settings = *pendingSettings.take();
    chain.setSettings(settings);
}

void TessalyoxbloomAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (const auto changed = pendingSettings.take())
        settings = *changed;

    // Channels beyond the prepared count have no filter state or noise: silence them.
    const auto& spec = chain.getSpec();
    const int numChannels = juce::jmin(buffer.getNumChannels(), static_cast<int>(spec.numChannels));
    for (int channel = numChannels; channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());

    // A block longer than prepared is processed in chunks of the prepared length, so the noise
    // buffer always covers it. A block of 0 samples still runs the chain once.
    const int chunkLength = juce::jmax(1, static_cast<int>(spec.maximumBlockSize));
    int start = 0;
    do
    {
        const int length = juce::jmin(chunkLength, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> chunk(buffer.getArrayOfWritePointers(), numChannels, start,
                                       length);
        chain.process(chunk, settings);
        start += length;
    } while (start < buffer.getNumSamples());
}

juce::AudioProcessorEditor* TessalyoxbloomAudioProcessor::createEditor()
{
    return new TessalyoxbloomAudioProcessorEditor(*this);
}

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
