// The processor as the host sees it: buses, programs, saved state, latency and the editor. The
// audio itself is the engine's; this class hands it each block with the settings of the moment.
#pragma once

#include "processor/Engine.h"
#include "processor/ParameterDefinitions.h"
#include "processor/SavedState.h"
#include "processor/presets/ABComparison.h"
#include "processor/presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace oxbloom
{
class TessalyoxbloomAudioProcessor : public juce::AudioProcessor,
                                     private juce::AudioProcessorValueTreeState::Listener,
                                     private juce::Timer
{
public:
    TessalyoxbloomAudioProcessor();
    ~TessalyoxbloomAudioProcessor() override;

    const juce::String getName() const override { return JucePlugin_Name; }

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    // Standard plays the input as it is, as JUCE does; High plays it delayed by its latency, and
    // crossfades to and from it.
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // One program, "Default" (the sound of a new instance), which selecting or renaming leaves
    // as it is. Hosts and format validators expect every program to have a name; the factory
    // presets are files (VST3) and a preset bundle (LV2), not programs.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override { savedState.write(destData); }
    void setStateInformation(const void* data, int sizeInBytes) override
    {
        if (savedState.read(data, sizeInBytes))
            presets.stateLoaded();
    }

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // Reads the parameters into the chain's settings and hands them to the audio thread, which
    // takes them at its next block. Runs on whichever thread changed a parameter.
    virtual void updateParameters();

    // The smoothed peak of the output, in decibels (never below -100), for the editor's meter.
    float getOutputLevelDecibels() const { return engine.getOutputLevelDecibels(); }

    const ParameterDefinitions& getParameterDefinitions() const { return parameterDefinitions; }
    juce::AudioProcessorValueTreeState& getValueTreeState() { return treeState; }

    // The editor's size, stored after every layout and saved with the project.
    void storeEditorSize(int width, int height) { savedState.storeEditorSize(width, height); }
    juce::Point<float> getStoredEditorSize() const { return savedState.getEditorSize(); }

    const SavedState& getSavedState() const { return savedState; }

    // The factory and user presets, and the A/B comparison, for the editor: message thread only.
    // Neither is part of the saved state.
    PresetManager& getPresets() { return presets; }
    ABComparison& getComparison() { return comparison; }
    const Chain& getChain() const { return engine.getStandardChain(); }

private:
    // The parameters' plain values, looked up once by ID.
    struct ParameterValues
    {
        explicit ParameterValues(juce::AudioProcessorValueTreeState& state);
        ChainSettings read() const;
        Quality readQuality() const;

        std::atomic<float>& input;
        std::atomic<float>& output;
        std::atomic<float>& age;
        std::atomic<float>& hissVolume;
        std::atomic<float>& dustVolume;
        std::atomic<float>& movement;
        std::atomic<float>& track;
        std::atomic<float>& mono;
        std::atomic<float>& clip;
        std::atomic<float>& mix;
        std::atomic<float>& quality;
    };

    void parameterChanged(const juce::String& parameterID, float newValue) override;

    // Message thread: tells the host the latency of the quality chosen, at the prepared rate.
    // A quality chosen on another thread (a host's automation) is told at the next tick.
    void updateLatency();
    void timerCallback() override { updateLatency(); }

    void process(juce::AudioBuffer<float>& buffer, bool bypassed);

    // Hosts create the processor on their message thread.
    const juce::Thread::ThreadID messageThread = juce::Thread::getCurrentThreadId();
    ParameterDefinitions parameterDefinitions;
    juce::AudioProcessorValueTreeState treeState;
    SavedState savedState;
    ParameterValues values;
    PresetManager presets;
    ABComparison comparison;
    PendingSettings pendingSettings;
    ChainSettings settings; // the audio thread's copy
    Engine engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TessalyoxbloomAudioProcessor)
};
} // namespace oxbloom
