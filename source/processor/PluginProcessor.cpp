#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "processor/SafeClip.h"
#include "processor/StateFormat.h"

namespace
{
const juce::Identifier parametersType{ "PARAMETERS" };
const juce::Identifier variablesType{ "Variables" };
const juce::Identifier groupType{ "Group" };
const juce::Identifier parameterType{ "Parameter" };
const juce::Identifier paramType{ "PARAM" };
const juce::Identifier nameProperty{ "name" };
const juce::Identifier idProperty{ "id" };
const juce::Identifier valueProperty{ "value" };
const juce::Identifier widthProperty{ "width" };
const juce::Identifier heightProperty{ "height" };

constexpr int parameterVersionHint = 1;
constexpr double gainRampSeconds = 0.02;
constexpr double levelFallSeconds = 0.5;

bool isOn(const std::atomic<float>& value)
{
    return value.load(std::memory_order_relaxed) != 0.0f;
}

float read(const std::atomic<float>& value)
{
    return value.load(std::memory_order_relaxed);
}
} // namespace

TessalyoxbloomAudioProcessor::ParameterValues::ParameterValues(
    juce::AudioProcessorValueTreeState& state)
    : input(*state.getRawParameterValue(inputID))
    , output(*state.getRawParameterValue(outputID))
    , drive(*state.getRawParameterValue(driveID))
    , hissVolume(*state.getRawParameterValue(hissVolumeID))
    , dustVolume(*state.getRawParameterValue(dustVolumeID))
    , movement(*state.getRawParameterValue(vinylLFOID))
    , track(*state.getRawParameterValue(sourceModeID))
    , mono(*state.getRawParameterValue(modeID))
    , clip(*state.getRawParameterValue(safeClipID))
{
}

TessalyoxbloomAudioProcessor::TessalyoxbloomAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    , treeState(*this, nullptr, parametersType, createParameterLayout())
    , variableTree(createVariableTree())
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

juce::AudioProcessorValueTreeState::ParameterLayout
TessalyoxbloomAudioProcessor::createParameterLayout() const
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    for (const auto& definition : parameterDefinitions.floatParameters)
    {
        const juce::ParameterID id{ definition.paramID, parameterVersionHint };

        if (definition.numberFormat != FloatParameterDefinition::wholeNumber
            && definition.skewMode != FloatParameterDefinition::skewedAroundCentre)
        {
            parameters.push_back(std::make_unique<juce::AudioParameterFloat>(
                id, definition.name,
                juce::NormalisableRange<float>(definition.min, definition.max, 0.01f, 1.0f),
                definition.defaultValue));
            continue;
        }

        juce::NormalisableRange<float> range(definition.min, definition.max, 0.0f, 1.0f);
        if (definition.skewMode == FloatParameterDefinition::skewedAroundCentre)
            range.skew = static_cast<float>(std::log(0.5)
                                            / std::log((definition.centre - definition.min)
                                                       / (definition.max - definition.min)));

        using Parameter = juce::AudioProcessorValueTreeState::Parameter;
        parameters.push_back(std::make_unique<Parameter>(
            id, definition.name, definition.name, range, definition.defaultValue,
            [](float value) { return juce::String(static_cast<int>(value)); },
            [](const juce::String& text) { return text.getFloatValue(); }));
    }

    for (const auto& definition : parameterDefinitions.boolParameters)
        parameters.push_back(std::make_unique<juce::AudioParameterBool>(
            juce::ParameterID{ definition.paramID, parameterVersionHint }, definition.name,
            definition.defaultValue));

    return { parameters.begin(), parameters.end() };
}

juce::ValueTree TessalyoxbloomAudioProcessor::createVariableTree()
{
    juce::ValueTree variables(variablesType);
    juce::ValueTree group(groupType);
    group.setProperty(nameProperty, "Vars", nullptr);

    for (const auto* sizeName : { "width", "height" })
    {
        juce::ValueTree parameter(parameterType);
        parameter.setProperty(idProperty, sizeName, nullptr);
        parameter.setProperty(valueProperty, 0.0, nullptr);
        group.appendChild(parameter, nullptr);
    }

    variables.appendChild(group, nullptr);
    return variables;
}

const juce::String TessalyoxbloomAudioProcessor::getName() const
{
    return JucePlugin_Name;
}

//==============================================================================
void TessalyoxbloomAudioProcessor::prepareToPlay(double sampleRate,
                                                 int maximumExpectedSamplesPerBlock)
{
    // Hosts set these before preparing; doing it here as well keeps getSampleRate(), which
    // times the crackle, equal to the prepared rate for any caller.
    setRateAndBufferSizeDetails(sampleRate, maximumExpectedSamplesPerBlock);

    // Gain targets set before the very first preparation take effect at once.
    applyPendingUpdate();

    const auto numChannels = juce::jmax(getTotalNumInputChannels(), getTotalNumOutputChannels());
    processSpec = { sampleRate,
                    static_cast<juce::uint32>(juce::jmax(0, maximumExpectedSamplesPerBlock)),
                    static_cast<juce::uint32>(numChannels) };

    noiseGenerator.prepare(processSpec);

    for (auto* gain : { &inputGain, &outputGain })
    {
        gain->prepare(processSpec);
        gain->setRampDurationSeconds(gainRampSeconds);
    }

    noiseBuffer.setSize(numChannels, static_cast<int>(processSpec.maximumBlockSize), false, true,
                        false);
    outputLevel.reset(sampleRate, levelFallSeconds);
    driveStage.prepare(processSpec);

    updateParameters();
    applyPendingUpdate();
}

void TessalyoxbloomAudioProcessor::releaseResources() {}

void TessalyoxbloomAudioProcessor::updateParameters()
{
    pendingUpdate.driveResonance.store(DriveStage::resonanceFor(read(values.drive)));
    pendingUpdate.inputGainDb.store(read(values.input));
    pendingUpdate.outputGainDb.store(read(values.output));
    pendingUpdate.pending.store(true, std::memory_order_release);
}

// The filter's coefficients and the gains' ramps belong to the audio thread: they change only
// here, at a block boundary (or in prepareToPlay, which never overlaps processing).
void TessalyoxbloomAudioProcessor::applyPendingUpdate()
{
    if (!pendingUpdate.pending.exchange(false, std::memory_order_acquire))
        return;

    driveStage.setResonance(pendingUpdate.driveResonance.load());
    inputGain.setGainDecibels(pendingUpdate.inputGainDb.load());
    outputGain.setGainDecibels(pendingUpdate.outputGainDb.load());
}

//==============================================================================
void TessalyoxbloomAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    applyPendingUpdate();

    // Channels beyond the prepared count have no filter state or noise: silence them.
    const int numChannels =
        juce::jmin(buffer.getNumChannels(), static_cast<int>(processSpec.numChannels));
    for (int channel = numChannels; channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());

    // A block longer than prepared is processed in chunks of the prepared length, so the noise
    // buffer always covers it. A block of 0 samples still runs the chain once.
    const int chunkLength = juce::jmax(1, static_cast<int>(processSpec.maximumBlockSize));
    int start = 0;
    do
    {
        const int length = juce::jmin(chunkLength, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> chunk(buffer.getArrayOfWritePointers(), numChannels, start,
                                       length);
        processChunk(chunk);
        start += length;
    } while (start < buffer.getNumSamples());
}

void TessalyoxbloomAudioProcessor::processChunk(juce::AudioBuffer<float>& buffer)
{
    applyInputGain(buffer);
    generateNoise(noiseBuffer);
    mixNoiseIntoTrack(buffer);
    processDrive(buffer);
    applyMono(buffer);
    applySafeClip(buffer);
    applyOutputGain(buffer);
    updateOutputLevel(buffer);
}

void TessalyoxbloomAudioProcessor::applyInputGain(juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block(buffer);
    inputGain.process(juce::dsp::ProcessContextReplacing<float>(block));
}

void TessalyoxbloomAudioProcessor::generateNoise(juce::AudioBuffer<float>& noise)
{
    noiseGenerator.generate(noise, { read(values.hissVolume), read(values.dustVolume),
                                     read(values.movement), getSampleRate() });
}

// Track on: the noise bed is added to the track. Track off: it replaces the track.
void TessalyoxbloomAudioProcessor::mixNoiseIntoTrack(juce::AudioBuffer<float>& buffer)
{
    const bool trackOn = isOn(values.track);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        if (trackOn)
            buffer.addFrom(channel, 0, noiseBuffer, channel, 0, buffer.getNumSamples());
        else
            buffer.copyFrom(channel, 0, noiseBuffer, channel, 0, buffer.getNumSamples());
    }
}

void TessalyoxbloomAudioProcessor::processDrive(juce::AudioBuffer<float>& buffer)
{
    driveStage.process(buffer, read(values.drive));
}

// Mono carries the second channel on both; with a single channel there is nothing to copy.
void TessalyoxbloomAudioProcessor::applyMono(juce::AudioBuffer<float>& buffer)
{
    if (isOn(values.mono) && buffer.getNumChannels() > 1)
        buffer.copyFrom(0, 0, buffer, 1, 0, buffer.getNumSamples());
}

void TessalyoxbloomAudioProcessor::applySafeClip(juce::AudioBuffer<float>& buffer)
{
    if (!isOn(values.clip))
        return;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = safeClip(samples[i]);
    }
}

void TessalyoxbloomAudioProcessor::applyOutputGain(juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block(buffer);
    outputGain.process(juce::dsp::ProcessContextReplacing<float>(block));
}

// The meter's level rises at once to a new peak and falls linearly over half a second.
void TessalyoxbloomAudioProcessor::updateOutputLevel(const juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    outputLevel.skip(numSamples);

    const double peak = buffer.getNumChannels() > 0 && numSamples > 0
                            ? static_cast<double>(buffer.getMagnitude(0, 0, numSamples))
                            : 0.0;

    if (peak < outputLevel.getCurrentValue())
        outputLevel.setTargetValue(peak);
    else
        outputLevel.setCurrentAndTargetValue(peak);

    publishedOutputLevel.store(outputLevel.getCurrentValue(), std::memory_order_relaxed);
}

float TessalyoxbloomAudioProcessor::getOutputLevelDecibels() const
{
    const auto level = publishedOutputLevel.load(std::memory_order_relaxed);
    return static_cast<float>(juce::Decibels::gainToDecibels(level, -100.0));
}

double TessalyoxbloomAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool TessalyoxbloomAudioProcessor::acceptsMidi() const
{
    return false;
}

bool TessalyoxbloomAudioProcessor::producesMidi() const
{
    return false;
}

bool TessalyoxbloomAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* TessalyoxbloomAudioProcessor::createEditor()
{
    return new TessalyoxbloomAudioProcessorEditor(*this);
}

bool TessalyoxbloomAudioProcessor::hasEditor() const
{
    return true;
}

int TessalyoxbloomAudioProcessor::getNumPrograms()
{
    return 1;
}

int TessalyoxbloomAudioProcessor::getCurrentProgram()
{
    return 0;
}

void TessalyoxbloomAudioProcessor::setCurrentProgram(int) {}

const juce::String TessalyoxbloomAudioProcessor::getProgramName(int)
{
    return {};
}

void TessalyoxbloomAudioProcessor::changeProgramName(int, const juce::String&) {}

void TessalyoxbloomAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    // The parameter tree receives new values on a timer; copyState() flushes them first, so a
    // save right after a change carries the new value.
    treeState.copyState();

    auto state = treeState.state;
    if (state.isValid() && variableTree.isValid() && !variableTree.getParent().isValid())
        state.appendChild(variableTree, nullptr);

    juce::MemoryOutputStream stream(destData, false);
    state.writeToStream(stream);
}

void TessalyoxbloomAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    auto tree = StateFormat::readTree(data, sizeInBytes);
    variableTree = tree.getChildWithName(variablesType);

    if (!tree.isValid())
        return;

    repairParameterChildren(tree);
    treeState.replaceState(tree);

    windowWidth =
        static_cast<float>(static_cast<double>(variableTree.getProperty(widthProperty, 0.0)));
    windowHeight =
        static_cast<float>(static_cast<double>(variableTree.getProperty(heightProperty, 0.0)));
}

// A parameter that the loaded tree does not name keeps its current value. The framework would
// give it a fresh child without a value, and so its default; name it here with its value. A
// value that is not a number is unreadable too, and would reach the audio as NaN gains.
void TessalyoxbloomAudioProcessor::repairParameterChildren(juce::ValueTree& tree)
{
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr)
            continue;

        const auto currentValue = ranged->convertFrom0to1(ranged->getValue());
        bool named = false;

        for (auto child : tree)
        {
            if (child[idProperty].toString() != ranged->paramID)
                continue;

            named = true;
            if (child.hasProperty(valueProperty)
                && std::isnan(static_cast<double>(child[valueProperty])))
                child.setProperty(valueProperty, currentValue, nullptr);
        }

        if (named)
            continue;

        juce::ValueTree child(paramType);
        child.setProperty(idProperty, ranged->paramID, nullptr);
        child.setProperty(valueProperty, currentValue, nullptr);
        tree.addChild(child, tree.indexOf(variableTree) >= 0 ? tree.indexOf(variableTree) : -1,
                      nullptr);
    }
}

bool TessalyoxbloomAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

void TessalyoxbloomAudioProcessor::parameterChanged(const juce::String&, float)
{
    updateParameters();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TessalyoxbloomAudioProcessor();
}
