// The processor as the host sees it: parameters, buses, saved state, and the audio engine it owns.
#pragma once

#include "processor/DriveStage.h"
#include "processor/NoiseGenerator.h"
#include "processor/ParameterDefinitions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class TessalyoxbloomAudioProcessor : public juce::AudioProcessor,
                                     public juce::AudioProcessorValueTreeState::Listener
{
public:
    TessalyoxbloomAudioProcessor();
    ~TessalyoxbloomAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    void parameterChanged(const juce::String& parameterID, float newValue) override;

    // Recomputes the gains' targets and the drive filter's resonance from the parameters. Runs on
    // whichever thread changed a parameter; the audio thread picks the results up at its next
    // block.
    virtual void updateParameters();

    // The smoothed peak of the output, in decibels (never below -100), for the editor's meter.
    float getOutputLevelDecibels() const;

    // The stages of the chain that have units of their own.
    void processDrive(juce::AudioBuffer<float>& buffer);
    void generateNoise(juce::AudioBuffer<float>& noise);

    ParameterDefinitions parameterDefinitions;
    juce::AudioProcessorValueTreeState treeState;
    juce::ValueTree variableTree;
    float windowWidth = 0.0f;
    float windowHeight = 0.0f;

    // The audio engine, read by tests.
    const NoiseGenerator& getNoiseGenerator() const { return noiseGenerator; }
    const juce::AudioBuffer<float>& getNoiseBuffer() const { return noiseBuffer; }

private:
    // Plain parameter values, looked up once by ID.
    struct ParameterValues
    {
        explicit ParameterValues(juce::AudioProcessorValueTreeState& state);

        std::atomic<float>& input;
        std::atomic<float>& output;
        std::atomic<float>& drive;
        std::atomic<float>& hissVolume;
        std::atomic<float>& dustVolume;
        std::atomic<float>& movement;
        std::atomic<float>& track;
        std::atomic<float>& mono;
        std::atomic<float>& clip;
    };

    // What updateParameters hands to the audio thread.
    struct PendingUpdate
    {
        std::atomic<float> inputGainDb{ 0.0f };
        std::atomic<float> outputGainDb{ 0.0f };
        std::atomic<float> driveResonance{ 0.0f };
        std::atomic<bool> pending{ false };
    };

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() const;
    static juce::ValueTree createVariableTree();
    void repairParameterChildren(juce::ValueTree& tree);

    void applyPendingUpdate();
    void processChunk(juce::AudioBuffer<float>& buffer);
    void applyInputGain(juce::AudioBuffer<float>& buffer);
    void mixNoiseIntoTrack(juce::AudioBuffer<float>& buffer);
    void applyMono(juce::AudioBuffer<float>& buffer);
    void applySafeClip(juce::AudioBuffer<float>& buffer);
    void applyOutputGain(juce::AudioBuffer<float>& buffer);
    void updateOutputLevel(const juce::AudioBuffer<float>& buffer);

    ParameterValues values;
    PendingUpdate pendingUpdate;

    juce::dsp::ProcessSpec processSpec{};
    juce::dsp::Gain<float> inputGain;
    juce::dsp::Gain<float> outputGain;
    juce::AudioBuffer<float> noiseBuffer;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> outputLevel{ -60.0 };
    DriveStage driveStage;
    NoiseGenerator noiseGenerator;

    std::atomic<double> publishedOutputLevel{ -60.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TessalyoxbloomAudioProcessor)
};
