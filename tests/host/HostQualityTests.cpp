// High quality through the real VST3 host path: the host learns each quality's latency, the
// figure is exact, and a bypassed High instance stays in time with the rest of the mix.
#include "PluginHost.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace oxbloom::host;

namespace
{
constexpr double hostedRate = 48000.0;
constexpr int hostedBlock = 512;

class HostedQuality : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = host.load(juce::File(OXBLOOM_VST3_BUNDLE), hostedRate, hostedBlock, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    static void set(juce::AudioPluginInstance& instance, const char* name, const char* text)
    {
        auto* parameter = findParameter(instance, name);
        ASSERT_NE(parameter, nullptr) << name;
        parameter->setValueNotifyingHost(parameter->getValueForText(text));
    }

    // What a host does after the plug-in tells it of a change: handles its messages, then
    // prepares it again.
    static void settle(juce::AudioPluginInstance& instance)
    {
        oxbloom::test::runMessageLoop(50);
        instance.releaseResources();
        instance.prepareToPlay(hostedRate, hostedBlock);
    }

    // Hashed noise, different on each channel.
    static float noise(int channel, int index)
    {
        auto hash = static_cast<juce::uint32>(index) * 2654435761u
                    + static_cast<juce::uint32>(channel + 1) * 40503u;
        hash ^= hash >> 15;
        hash *= 2246822519u;
        hash ^= hash >> 13;
        return 0.25f * (static_cast<float>(hash & 0xffffu) / 32768.0f - 1.0f);
    }

    // Channel 0 of `blocks` blocks of noise through the instance.
    static std::vector<float> process(juce::AudioPluginInstance& instance, int blocks)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(2, hostedBlock);
        juce::MidiBuffer midi;
        for (int block = 0; block < blocks; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < hostedBlock; ++i)
                    buffer.setSample(c, i, noise(c, block * hostedBlock + i));
            instance.processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + hostedBlock);
        }
        return out;
    }

    Host host;
};
} // namespace

// The plug-in tells the host (a restart of the component, with the latency flag): JUCE's hosting
// takes the new figure then, before any new preparation.
TEST_F(HostedQuality, TheHostIsToldTheLatencyOfEachQuality)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getLatencySamples(), 0);

    set(*instance, "Quality", "High");
    oxbloom::test::runMessageLoop(50);
    const int latency = instance->getLatencySamples();
    EXPECT_GT(latency, 0);
    EXPECT_LT(latency, static_cast<int>(0.002 * hostedRate));

    set(*instance, "Quality", "Standard");
    oxbloom::test::runMessageLoop(50);
    EXPECT_EQ(instance->getLatencySamples(), 0);
}

// On broadband noise at Age 0, the cross-correlation of High's output with Standard's peaks at
// the latency High reports.
TEST_F(HostedQuality, HighsOutputLinesUpWithStandardsAtTheReportedLatency)
{
    auto standard = load();
    auto high = load();
    ASSERT_TRUE(standard != nullptr && high != nullptr);
    for (auto* instance : { standard.get(), high.get() })
    {
        set(*instance, "Age", "0");
        set(*instance, "Clip", "Off");
    }
    set(*high, "Quality", "High");
    settle(*standard);
    settle(*high);

    const auto a = process(*standard, 40);
    const auto b = process(*high, 40);
    int bestLag = -1;
    double best = 0.0;
    for (int lag = 0; lag < 400; ++lag)
    {
        double sum = 0.0;
        for (size_t i = 4096; i + 400 < a.size(); ++i)
            sum += static_cast<double>(a[i]) * b[i + static_cast<size_t>(lag)];
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }
    EXPECT_EQ(bestLag, high->getLatencySamples());
}

// Bypassed, High plays its input delayed by its latency: in time with what the host compensates.
TEST_F(HostedQuality, ABypassedHighInstanceDelaysItsInputByItsLatency)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    set(*instance, "Quality", "High");
    settle(*instance);
    auto* bypass = instance->getBypassParameter();
    ASSERT_NE(bypass, nullptr);
    bypass->setValueNotifyingHost(1.0f);

    const auto out = process(*instance, 20);
    const auto latency = static_cast<size_t>(instance->getLatencySamples());
    ASSERT_GT(latency, 0u);
    for (size_t i = 4096; i < out.size(); ++i)
        ASSERT_EQ(out[i], noise(0, static_cast<int>(i - latency))) << i;
}
