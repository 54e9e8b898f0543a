// The two qualities and the move between them. Standard is the model's chain (Chain.h), exactly;
// High is HighChain.h, with its latency. The quality is chosen once per chunk. A change of
// quality moves the output in time by the latency, so the playing chain fades out over 10 ms, the
// other starts afresh, and it fades in over 10 ms.
#pragma once

#include "processor/Chain.h"
#include "processor/HighChain.h"
#include "processor/ParameterDefinitions.h"

#include <atomic>

namespace oxbloom
{
class Engine
{
public:
    static constexpr double fadeSeconds = 0.01;

    // Prepares both chains; `quality` plays at once, without a fade. Standard's gains start at
    // the settings it was last given (setStandardSettings), as the model's do.
    void prepare(const juce::dsp::ProcessSpec& spec, const ChainSettings& settings,
                 Quality quality);

    // What Standard's chain holds before its preparation.
    void setStandardSettings(const ChainSettings& settings) { standard.setSettings(settings); }

    // Processes one chunk in place: at most the prepared length and channels. A bypassed
    // Standard chain leaves the chunk as it is; a bypassed High chain plays it delayed.
    void process(juce::AudioBuffer<float>& buffer, const ChainSettings& settings, Quality quality,
                 bool bypassed);

    // Whether `quality` plays alone, with no fade under way.
    bool isSteadyIn(Quality quality) const
    {
        return active.load(std::memory_order_relaxed) == quality && phase == Phase::steady;
    }

    // The latency of a quality at a rate, in samples.
    static int latencyFor(Quality quality, double sampleRate);

    float getOutputLevelDecibels() const;
    const juce::dsp::ProcessSpec& getSpec() const { return spec; }
    const Chain& getStandardChain() const { return standard; }

private:
    enum class Phase
    {
        steady,
        fadingOut,
        fadingIn
    };

    void runActive(juce::AudioBuffer<float>& buffer, const ChainSettings& settings, bool bypassed);
    void applyFade(juce::AudioBuffer<float>& buffer);
    void switchTo(Quality quality, const ChainSettings& settings, bool bypassed);

    juce::dsp::ProcessSpec spec{};
    Chain standard;
    HighChain high;
    // Read by the editor's meter on the message thread, through getOutputLevelDecibels.
    std::atomic<Quality> active{ Quality::standard };
    Phase phase = Phase::steady;
    float fade = 1.0f; // the playing chain's gain while fading
    float fadeStep = 1.0f;
};
} // namespace oxbloom
