// Sixteen instances in one process, each processed on its own thread at the same time, as hosts
// with several audio threads run them, while the message thread opens and closes their editors
// and saves their states. Built twice: against the built VST3 through the project's host
// (OXBLOOM_VST3_BUNDLE), and with the plug-in's code in this process, which the
// ThreadSanitizer step runs.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#ifdef OXBLOOM_VST3_BUNDLE
#include "PluginHost.h"
#else
#include "processor/PluginProcessor.h"
#endif

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int instanceCount = 16;
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int blockCount = 282; // three seconds

// Normalised values of the nine parameters, in the order the plug-in lists them (a host may list
// parameters of its own after them, such as the VST3's bypass).
constexpr int pluginParameterCount = 9;
using Settings = std::array<float, pluginParameterCount>;

// Five settings and three inputs shared out over the instances: instances 0, 15 and others
// share both, so instances doing the same work run side by side.
const std::array<Settings, 5> settingsTable{ {
    { 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f },
    { 0.6f, 0.4f, 0.8f, 0.7f, 0.6f, 0.3f, 1.0f, 0.0f, 1.0f },
    { 0.5f, 0.5f, 0.3f, 0.9f, 0.9f, 0.9f, 0.0f, 1.0f, 0.0f },
    { 0.9f, 0.2f, 1.0f, 0.2f, 0.4f, 0.1f, 1.0f, 1.0f, 1.0f },
    { 0.3f, 0.7f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 1.0f },
} };

const Settings& settingsOf(int instance)
{
    return settingsTable[static_cast<size_t>(instance % 5)];
}

// One of three inputs: a low tone, a high tone with a second partial, loud noise.
float inputSample(int instance, int channel, juce::int64 index)
{
    const auto t = static_cast<double>(index) / rate;
    switch (instance % 3)
    {
    case 0:
        return 0.4f
               * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 110.0 * t));
    case 1:
        return 0.3f
                   * static_cast<float>(
                       std::sin(2.0 * juce::MathConstants<double>::pi * 1760.0 * t))
               + (channel == 0 ? 0.2f : -0.2f)
                     * static_cast<float>(
                         std::sin(2.0 * juce::MathConstants<double>::pi * 3520.0 * t));
    default:
    {
        auto hash = static_cast<juce::uint32>(index * 2654435761u
                                              + static_cast<juce::uint32>(channel) * 40503u);
        hash ^= hash >> 13;
        hash *= 0x5bd1e995u;
        hash ^= hash >> 15;
        return 1.5f * (static_cast<float>(hash) / 4294967295.0f - 0.5f);
    }
    }
}

// Automation arrives at fixed blocks, so a render on its own meets the same values at the same
// samples; instances with the same settings get the same automation.
void automate(juce::AudioProcessor& processor, int instance, int block)
{
    if (block % 24 != 12)
        return;
    const auto group = instance % static_cast<int>(settingsTable.size());
    const auto& parameters = processor.getParameters();
    const auto index = (block / 24 + group) % pluginParameterCount;
    const auto value = static_cast<float>((block * 37 + group * 11) % 100) / 99.0f;
    parameters[index]->setValueNotifyingHost(value);
}

std::unique_ptr<juce::AudioProcessor> createInstance()
{
#ifdef OXBLOOM_VST3_BUNDLE
    static oxbloom::host::Host host;
    juce::String error;
    auto instance = host.load(juce::File(OXBLOOM_VST3_BUNDLE), rate, blockSize, error);
    EXPECT_NE(instance, nullptr) << error;
    return instance;
#else
    auto processor = std::make_unique<oxbloom::TessalyoxbloomAudioProcessor>();
    processor->setRateAndBufferSizeDetails(rate, blockSize);
    processor->prepareToPlay(rate, blockSize);
    return processor;
#endif
}

std::unique_ptr<juce::AudioProcessor> createInstance(int instance)
{
    auto processor = createInstance();
    if (processor != nullptr)
    {
        const auto& parameters = processor->getParameters();
        for (int p = 0; p < pluginParameterCount; ++p)
            parameters[p]->setValueNotifyingHost(settingsOf(instance)[static_cast<size_t>(p)]);
    }
    return processor;
}

// Every output sample of an instance, block by block, channel by channel.
std::vector<float> render(juce::AudioProcessor& processor, int instance)
{
    std::vector<float> output;
    output.reserve(static_cast<size_t>(blockCount * blockSize * 2));
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < blockCount; ++block)
    {
        automate(processor, instance, block);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(
                    c, i,
                    inputSample(instance, c, static_cast<juce::int64>(block) * blockSize + i));
        processor.processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            output.insert(output.end(), buffer.getReadPointer(c),
                          buffer.getReadPointer(c) + blockSize);
    }
    return output;
}

// The message thread's part: opens one instance's editor, closes the one opened before, and
// saves a state, on each tick while the audio threads run.
class MessageThreadWork : private juce::Timer
{
public:
    explicit MessageThreadWork(std::vector<std::unique_ptr<juce::AudioProcessor>>& all)
        : instances(all)
    {
        startTimer(15);
    }

    ~MessageThreadWork() override
    {
        stopTimer();
        editor.reset();
    }

    int editorsOpened = 0;
    int statesSaved = 0;

private:
    void timerCallback() override
    {
        auto& instance = *instances[static_cast<size_t>(next)];
        next = (next + 1) % instanceCount;

        editor.reset();
        editor.reset(instance.createEditorIfNeeded());
        if (editor != nullptr)
        {
            editor->addToDesktop(0);
            editor->setVisible(true);
            ++editorsOpened;
        }

        juce::MemoryBlock state;
        instance.getStateInformation(state);
        statesSaved += state.getSize() > 0 ? 1 : 0;
    }

    std::vector<std::unique_ptr<juce::AudioProcessor>>& instances;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    int next = 0;
};

bool allFinite(const std::vector<float>& samples)
{
    return std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); });
}
} // namespace

TEST(ParallelInstances, SixteenOnTheirOwnThreadsSoundAsEachDoesAlone)
{
    std::vector<std::unique_ptr<juce::AudioProcessor>> instances;
    for (int i = 0; i < instanceCount; ++i)
    {
        instances.push_back(createInstance(i));
        ASSERT_NE(instances.back(), nullptr);
    }

    std::vector<std::vector<float>> outputs(instanceCount);
    std::atomic<int> running{ instanceCount };
    std::vector<std::thread> audioThreads;
    {
        MessageThreadWork work(instances);
        for (int i = 0; i < instanceCount; ++i)
            audioThreads.emplace_back(
                [&, i]
                {
                    outputs[static_cast<size_t>(i)] = render(*instances[static_cast<size_t>(i)], i);
                    if (--running == 0)
                        juce::MessageManager::getInstance()->stopDispatchLoop();
                });
        juce::MessageManager::getInstance()->runDispatchLoop();
        for (auto& thread : audioThreads)
            thread.join();
        EXPECT_GT(work.editorsOpened, 0);
        EXPECT_GT(work.statesSaved, 0);
    }

    for (int i = 0; i < instanceCount; ++i)
    {
        SCOPED_TRACE("instance " + std::to_string(i));
        const auto& together = outputs[static_cast<size_t>(i)];
        EXPECT_TRUE(allFinite(together));

        auto alone = createInstance(i);
        ASSERT_NE(alone, nullptr);
        EXPECT_TRUE(render(*alone, i) == together)
            << "differs from the same instance rendered alone";
    }

    // Instances with the same settings and input did the same work.
    EXPECT_TRUE(outputs[0] == outputs[15]);
    EXPECT_FALSE(outputs[0] == outputs[1]);
}
