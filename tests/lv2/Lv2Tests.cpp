// The LV2 bundle as an LV2 host sees it, through JUCE's own LV2 hosting (lilv): its metadata,
// its ports and parameters, and audio that matches the VST3 built from the same code.
#include "PluginHost.h"
#include "processor/FactoryPresets.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
const juce::String pluginUri{ "https://tessaly-dsp.invalid/plugins/oxbloom" };

juce::File lv2Bundle()
{
    return juce::File(OXBLOOM_LV2_BUNDLE);
}

juce::File vst3Bundle()
{
    return juce::File(OXBLOOM_VST3_BUNDLE);
}

// Holds the factory presets' LV2 bundle, which the build writes.
juce::File presetsFolder()
{
    return juce::File(OXBLOOM_PRESETS_DIR).getChildFile("lv2");
}

// Holds a copy of LV2's core schema bundle (core.lv2), where the plug-in classes are defined.
juce::File lv2CoreFolder()
{
    return juce::File(OXBLOOM_LV2_CORE_DIR);
}

// One LV2 world that knows only the bundle under test. The tests run where the system's LV2
// folders are empty (tests/lv2/isolated.sh) and HOME points into the build tree, so neither the
// machine's plug-ins nor a copy installed in ~/.lv2 can stand in for it or load beside it.
class Lv2Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::FileSearchPath path(lv2Bundle().getParentDirectory().getFullPathName());
        path.add(presetsFolder());
        path.add(lv2CoreFolder());
        const auto found = format.searchPathsForPlugins(path, false, false);
        ASSERT_EQ(found, juce::StringArray(pluginUri));

        juce::OwnedArray<juce::PluginDescription> descriptions;
        format.findAllTypesForFile(descriptions, pluginUri);
        ASSERT_EQ(descriptions.size(), 1);
        description = *descriptions.getFirst();
    }

    std::unique_ptr<juce::AudioPluginInstance> create(double rate, int blockSize)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription(description, rate, blockSize, error);
        EXPECT_NE(instance, nullptr) << error;
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->setRateAndBufferSizeDetails(rate, blockSize);
            instance->prepareToPlay(rate, blockSize);
        }
        return instance;
    }

    juce::LV2PluginFormat format;
    juce::PluginDescription description;
};

juce::AudioProcessorParameter& parameterNamed(juce::AudioProcessor& processor,
                                              const juce::String& name)
{
    auto* parameter = oxbloom::host::findParameter(processor, name);
    if (parameter == nullptr)
        throw std::runtime_error("no parameter " + name.toStdString());
    return *parameter;
}
} // namespace

TEST(Lv2Bundle, ManifestNamesThePluginByItsAbsoluteUri)
{
    const auto manifest = lv2Bundle().getChildFile("manifest.ttl").loadFileAsString();
    EXPECT_TRUE(manifest.contains("<" + pluginUri
                                  + ">\n\ta lv2:Plugin ;\n\tlv2:binary <libtessaly-oxbloom.so> ;"))
        << manifest;
    EXPECT_TRUE(lv2Bundle().getChildFile("libtessaly-oxbloom.so").existsAsFile());
    const auto dsp = lv2Bundle().getChildFile("dsp.ttl").loadFileAsString();
    EXPECT_TRUE(dsp.contains("doap:name \"Oxbloom\" ;")) << dsp;
    EXPECT_TRUE(dsp.contains("doap:revision \"1.5.0\" ;")) << dsp;
}

TEST_F(Lv2Host, DescribesOneStereoEffectByTessalyDsp)
{
    EXPECT_EQ(description.name, "Oxbloom");
    EXPECT_EQ(description.manufacturerName, "Tessaly DSP");
    EXPECT_EQ(description.pluginFormatName, "LV2");
    EXPECT_EQ(description.fileOrIdentifier, pluginUri);
    EXPECT_FALSE(description.isInstrument);
    EXPECT_EQ(description.numInputChannels, 2);
    EXPECT_EQ(description.numOutputChannels, 2);
    EXPECT_EQ(description.category, "Simulator Plugin");
}

TEST_F(Lv2Host, ExposesStereoPortsAndTheParametersWithTheirDefaults)
{
    auto instance = create(48000.0, 512);
    ASSERT_NE(instance, nullptr);

    ASSERT_EQ(instance->getBusCount(true), 1);
    ASSERT_EQ(instance->getBusCount(false), 1);
    EXPECT_EQ(instance->getChannelCountOfBus(true, 0), 2);
    EXPECT_EQ(instance->getChannelCountOfBus(false, 0), 2);
    EXPECT_FALSE(instance->acceptsMidi());

    struct Expected
    {
        const char* name;
        float minimum;
        float maximum;
        float defaultValue;
    };
    const Expected expected[] = {
        { "Input", -20.0f, 20.0f, 0.0f },       { "Output", -20.0f, 20.0f, 0.0f },
        { "Age", 0.0f, 30.0f, 30.0f },          { "Hiss Volume", -30.0f, 30.0f, 0.0f },
        { "Dust Volume", -30.0f, 30.0f, 0.0f }, { "Movement", 0.0f, 10.0f, 0.0f },
        { "Track", 0.0f, 1.0f, 1.0f },          { "Mono", 0.0f, 1.0f, 0.0f },
        { "Clip", 0.0f, 1.0f, 1.0f },           { "Mix", 0.0f, 100.0f, 100.0f },
        { "Quality", 0.0f, 1.0f, 0.0f },
    };

    // An LV2 host lists parameters in its own order; besides ours there is only the host's
    // bypass, which JUCE makes from the plug-in's lv2:enabled port.
    juce::StringArray names;
    for (auto* parameter : instance->getParameters())
        names.add(parameter->getName(64));
    names.sort(false);
    EXPECT_EQ(names.joinIntoString(", "),
              "Age, Bypass, Clip, Dust Volume, Hiss Volume, Input, Mix, Mono, Movement, Output, "
              "Quality, Track");

    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.name);
        auto& parameter = parameterNamed(*instance, e.name);
        const auto plainDefault = e.minimum + parameter.getDefaultValue() * (e.maximum - e.minimum);
        EXPECT_NEAR(plainDefault, e.defaultValue, 1.0e-4f);
    }
}

// An LV2 host learns the latency from the plug-in's latency port, which it writes every block:
// High's, once a host sets it (the plug-in tells within its timer's tenth of a second, since an
// LV2 host sets parameters in the audio call), and none in Standard.
TEST_F(Lv2Host, ReportsHighQualitysLatencyThroughItsLatencyPort)
{
    auto instance = create(48000.0, 512);
    ASSERT_NE(instance, nullptr);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    const auto latencyAfter = [&](float quality)
    {
        parameterNamed(*instance, "Quality").setValueNotifyingHost(quality);
        for (int block = 0; block < 4; ++block)
        {
            buffer.clear();
            instance->processBlock(buffer, midi);
            oxbloom::test::runMessageLoop(60);
        }
        return instance->getLatencySamples();
    };

    EXPECT_EQ(instance->getLatencySamples(), 0);
    EXPECT_EQ(latencyAfter(1.0f), 73);
    EXPECT_EQ(latencyAfter(0.0f), 0);
}

// The same settings on the LV2 and on the VST3 give the same samples: both wrap one processor.
TEST_F(Lv2Host, ProcessesAudioExactlyAsTheVst3Does)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 256;
    constexpr int numBlocks = 120;

    oxbloom::host::Host vst3Host;
    juce::String error;
    auto vst3 = vst3Host.load(vst3Bundle(), rate, blockSize, error);
    ASSERT_NE(vst3, nullptr) << error;
    auto lv2 = create(rate, blockSize);
    ASSERT_NE(lv2, nullptr);

    // Normalised values: every range is linear, so both formats read them alike.
    const std::pair<const char*, float> settings[] = {
        { "Age", 0.4f },       { "Hiss Volume", 0.3f }, { "Dust Volume", 0.7f },
        { "Movement", 0.35f }, { "Mono", 1.0f },        { "Clip", 0.0f },
    };
    for (auto* plugin : { vst3.get(), lv2.get() })
        for (const auto& [name, value] : settings)
            parameterNamed(*plugin, name).setValueNotifyingHost(value);

    juce::AudioBuffer<float> vst3Buffer(2, blockSize);
    juce::AudioBuffer<float> lv2Buffer(2, blockSize);
    juce::MidiBuffer midi;
    double largestDifference = 0.0;
    double sumOfSquares = 0.0;

    for (int block = 0; block < numBlocks; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const double t = (block * blockSize + i) / rate;
                const auto sample = static_cast<float>(
                    0.4
                    * std::sin(juce::MathConstants<double>::twoPi * (150.0 + 200.0 * channel) * t));
                vst3Buffer.setSample(channel, i, sample);
                lv2Buffer.setSample(channel, i, sample);
            }

        vst3->processBlock(vst3Buffer, midi);
        lv2->processBlock(lv2Buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const double a = vst3Buffer.getSample(channel, i);
                largestDifference =
                    std::max(largestDifference, std::abs(a - lv2Buffer.getSample(channel, i)));
                sumOfSquares += a * a;
            }
    }

    EXPECT_GT(std::sqrt(sumOfSquares / (2.0 * numBlocks * blockSize)), 0.01);
    EXPECT_EQ(largestDifference, 0.0);

    // Mono on: the LV2's two outputs carry the same signal.
    EXPECT_EQ(0, std::memcmp(lv2Buffer.getReadPointer(0), lv2Buffer.getReadPointer(1),
                             sizeof(float) * blockSize));
}

namespace
{
// The plug-in's own saved state, as the hosted LV2 reports it: JUCE's LV2 host saves lilv's
// Turtle text, in which our wrapper's state string holds the state in JUCE's base-64 text.
juce::ValueTree pluginStateOf(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock saved;
    instance.getStateInformation(saved);
    const auto turtle = saved.toString();
    const auto afterKey = turtle.fromFirstOccurrenceOf(pluginUri + ":StateString>", false, false);
    const auto text = afterKey.fromFirstOccurrenceOf("\"", false, false)
                          .upToFirstOccurrenceOf("\"", false, false);

    juce::MemoryBlock state;
    if (text.isEmpty() || !state.fromBase64Encoding(text))
        return {};
    return juce::ValueTree::readFromData(state.getData(), state.getSize());
}
} // namespace

// Every factory preset shows up as a program under its name, and choosing it gives the plug-in
// exactly the preset's values.
TEST_F(Lv2Host, EveryFactoryPresetIsAProgramThatRestoresItsValues)
{
    auto instance = create(48000.0, 512);
    ASSERT_NE(instance, nullptr);

    juce::StringArray programs;
    for (int i = 0; i < instance->getNumPrograms(); ++i)
        programs.add(instance->getProgramName(i));

    for (const auto& preset : oxbloom::factoryPresets)
    {
        SCOPED_TRACE(preset.name);
        const int index = programs.indexOf(preset.name);
        ASSERT_GE(index, 0) << programs.joinIntoString(", ");
        instance->setCurrentProgram(index);

        const auto state = pluginStateOf(*instance);
        ASSERT_TRUE(state.isValid());
        for (const auto& [id, value] : preset.values())
        {
            const auto child = state.getChildWithProperty("id", juce::String(id));
            ASSERT_TRUE(child.isValid()) << id;
            EXPECT_EQ(static_cast<float>(static_cast<double>(child["value"])), value) << id;
        }
    }
}

// lilv's own tool lists each preset with its label, and the plug-in's class.
TEST(Lv2Presets, Lv2infoListsEveryPresetByName)
{
    juce::ChildProcess lv2info;
    const auto lv2Path = lv2Bundle().getParentDirectory().getFullPathName() + ":"
                         + presetsFolder().getFullPathName() + ":"
                         + lv2CoreFolder().getFullPathName();
    ASSERT_TRUE(
        lv2info.start(juce::StringArray{ "env", "LV2_PATH=" + lv2Path, "lv2info", pluginUri }));
    const auto output = lv2info.readAllProcessOutput();
    lv2info.waitForProcessToFinish(30000);
    EXPECT_EQ(lv2info.getExitCode(), 0u) << output;

    for (const auto& preset : oxbloom::factoryPresets)
        EXPECT_TRUE(output.contains(preset.name)) << preset.name << "\n" << output;
    EXPECT_TRUE(output.contains("Default")) << output;
    const auto classLine = output.fromFirstOccurrenceOf("Class:", false, false)
                               .upToFirstOccurrenceOf("\n", false, false)
                               .trim();
    EXPECT_EQ(classLine, "Simulator Plugin") << output;
}
