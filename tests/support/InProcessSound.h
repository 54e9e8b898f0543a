// Renders a pinned sound case with the plug-in's code in this process, prepared as a host
// prepares it: layout first, then rate and block size.
#pragma once

#include "processor/PluginProcessor.h"
#include "support/SoundFixtures.h"

namespace oxbloom::test
{
inline Channels renderInProcess(const SoundCase& c)
{
    TessalyoxbloomAudioProcessor processor;

    const auto channelSet =
        c.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(channelSet);
    layout.outputBuses.add(channelSet);
    if (!processor.setBusesLayout(layout))
        throw std::runtime_error("layout refused");

    processor.setRateAndBufferSizeDetails(c.sampleRate, c.preparedBlockSize);
    processor.prepareToPlay(c.sampleRate, c.preparedBlockSize);
    return renderSoundCase(processor, c);
}
} // namespace oxbloom::test
