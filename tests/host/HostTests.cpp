// The built VST3 bundle as a host sees it, through JUCE's VST3 hosting and the module's own
// factory: identity, class IDs, parameters, layouts, processing and saved state.
#include "PluginHost.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <iterator>

#if JUCE_WINDOWS
#include <windows.h>
#endif

using namespace oxbloom::host;

namespace
{
juce::File bundle()
{
    return juce::File(OXBLOOM_VST3_BUNDLE);
}

// Each test gets its own freshly loaded instance at 48 kHz with blocks of up to 512 samples, so a
// parameter changed in one test can't show up in another.
class HostedPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = host.load(bundle(), 48000.0, 512, error);
        // A fatal failure in SetUp keeps the test body from running, which is why the tests below
        // use `instance` without a null check.
        ASSERT_NE(instance, nullptr) << error;
    }

    // Members are destroyed in reverse order, so the instance goes before the host that loaded it.
    // Keep `host` declared first.
    Host host;
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Packs four characters into one word with the first in the top byte: "Manu" is 4D 61 6E 75, so
// 0x4D616E75 on any machine. It reads exactly four bytes, so the text must have at least four
// characters.
juce::uint32 fourCharCode(const char* code)
{
    return juce::ByteOrder::bigEndianInt(code);
}
} // namespace

TEST(HostFactory, ReportsTheVendorAndTwoClassesWithOurIdentity)
{
    FactoryInfo factory;
    juce::String error;
    ASSERT_TRUE(readFactory(bundle(), factory, error)) << error;

    EXPECT_EQ(factory.vendor, "Tessaly DSP");
    EXPECT_TRUE(factory.url.endsWith(".invalid")) << factory.url;
    EXPECT_EQ(factory.email, "");
    EXPECT_EQ(factory.flags, 16); // kUnicode
    EXPECT_TRUE(factory.factoryIsShared);

    // Must stop the test on a mismatch: the loop below indexes `expected`, which has two entries,
    // by the factory's class count.
    ASSERT_EQ(factory.classes.size(), 2u);
    const auto manu = fourCharCode("Manu");
    const auto plugCode = 0x4E6F7661u;
    // Checks the helper against a literal, so a wrong byte order there is not mistaken for a wrong
    // class ID.
    EXPECT_EQ(manu, 0x4D616E75u);

    // The bytes as the module stores them: on Windows the SDK lays an ID out as a COM GUID (the
    // first word and the halves of the second little-endian), elsewhere as four big-endian words.
    using Bytes = std::array<juce::uint8, 16>;
#if JUCE_WINDOWS
    // Word one, ABCDEF01, is stored reversed as 01 EF CD AB. Word two, 9182FAEB, is swapped within
    // each half: 9182 gives 82 91 and FAEB gives EB FA. The last eight bytes keep their order.
    const Bytes componentBytes{ 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA,
                                0x4D, 0x61, 0x6E, 0x75, 0x4E, 0x6F, 0x76, 0x61 };
    const Bytes controllerBytes{ 0x01, 0xEF, 0xCD, 0xAB, 0x34, 0x12, 0xCD, 0xAB,
                                 0x4D, 0x61, 0x6E, 0x75, 0x4E, 0x6F, 0x76, 0x61 };
#else
    // Here each word is written high byte first, so the bytes read just like the words in the
    // table below.
    const Bytes componentBytes{ 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB,
                                0x4D, 0x61, 0x6E, 0x75, 0x4E, 0x6F, 0x76, 0x61 };
    const Bytes controllerBytes{ 0xAB, 0xCD, 0xEF, 0x01, 0x12, 0x34, 0xAB, 0xCD,
                                 0x4D, 0x61, 0x6E, 0x75, 0x4E, 0x6F, 0x76, 0x61 };
#endif

    // The words are the same on every platform while the stored bytes are not, so both are
    // compared.
    struct Expected
    {
        std::array<juce::uint32, 4> id;
        Bytes bytes;
        const char* category;
    };
    // Matched by position: the audio class has to come first in the factory. The two IDs differ in
    // their second word only.
    const Expected expected[] = {
        { { 0xABCDEF01u, 0x9182FAEBu, manu, plugCode }, componentBytes, "Audio Module Class" },
        { { 0xABCDEF01u, 0x1234ABCDu, manu, plugCode },
          controllerBytes,
          "Component Controller Class" },
    };

    for (size_t i = 0; i < factory.classes.size(); ++i)
    {
        const auto& c = factory.classes[i];
        SCOPED_TRACE(c.category);
        EXPECT_EQ(c.classIdWords, expected[i].id);
        EXPECT_EQ(c.classIdBytes, expected[i].bytes);
        EXPECT_EQ(c.category, expected[i].category);
        EXPECT_EQ(c.name, "Oxbloom");
        EXPECT_EQ(c.vendor, "Tessaly DSP");
        EXPECT_EQ(c.version, "1.5.0");
        EXPECT_EQ(c.subCategories, "Fx");
        EXPECT_EQ(c.sdkVersion, "VST 3.7.2");
        EXPECT_EQ(c.cardinality, 0x7FFFFFFF);
        EXPECT_EQ(c.classFlags, 0u);
    }
}

TEST(HostFactory, ModuleFileIsNamedAfterTheProduct)
{
    EXPECT_EQ(bundle().getFileName(), "tessaly-oxbloom.vst3");
    EXPECT_TRUE(moduleBinaryOf(bundle()).existsAsFile());
}

#if JUCE_WINDOWS
// What Explorer's properties and a host's plug-in list show of the DLL: its version resource.
TEST(HostFactory, ModuleVersionResourceNamesTheCompanyProductAndVersion)
{
    const auto path = moduleBinaryOf(bundle()).getFullPathName();
    DWORD handle = 0;
    const auto size = GetFileVersionInfoSizeW(path.toWideCharPointer(), &handle);
    // A size of zero means there is nothing to read, and the buffer below would be empty.
    ASSERT_GT(size, 0u) << "no version resource in " << path;
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.toWideCharPointer(), 0, size, info.data()));

    // Mirrors the resource's own layout, a 16-bit language followed by a 16-bit code page; the
    // order of the fields matters.
    struct Translation
    {
        WORD language, codePage;
    };
    // Will point into `info` rather than own anything, so `info` has to outlive it and the lambda
    // below.
    Translation* translations = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translations), &length));
    // The length is in bytes. One whole pair is enough, since only the first translation is used.
    ASSERT_GE(length, sizeof(Translation));

    const auto value = [&](const char* name)
    {
        // String tables are keyed by language and code page as eight hex digits, so the zero
        // padding is needed: 0x0409 and 0x04B0 give 040904b0.
        const auto key = juce::String::formatted("\\StringFileInfo\\%04x%04x\\",
                                                 translations->language, translations->codePage)
                         + name;
        wchar_t* text = nullptr;
        UINT textLength = 0;
        // A missing entry comes back as readable text, so the comparison fails with a clear
        // message and the null pointer is never used.
        if (!VerQueryValueW(info.data(), key.toWideCharPointer(), reinterpret_cast<void**>(&text),
                            &textLength))
            return juce::String("(missing)");
        return juce::String(text);
    };

    EXPECT_EQ(value("CompanyName"), "Tessaly DSP");
    EXPECT_EQ(value("FileDescription"), "tessaly-oxbloom");
    EXPECT_EQ(value("ProductName"), "tessaly-oxbloom");
    EXPECT_EQ(value("FileVersion"), "1.5.0");
    EXPECT_EQ(value("ProductVersion"), "1.5.0");
}
#endif

TEST(HostScan, DescribesOneAudioEffect)
{
    Host host;
    juce::PluginDescription description;
    juce::String error;
    ASSERT_TRUE(host.describe(bundle(), description, error)) << error;

    EXPECT_EQ(description.name, "Oxbloom");
    EXPECT_EQ(description.manufacturerName, "Tessaly DSP");
    EXPECT_EQ(description.version, "1.5.0");
    EXPECT_EQ(description.category, "Fx");
    EXPECT_FALSE(description.isInstrument);
    EXPECT_EQ(description.pluginFormatName, "VST3");
}

TEST_F(HostedPlugin, ExposesTheParametersWithIdsDerivedFromTheirNamesThenTheWrappersBypass)
{
    struct Expected
    {
        const char* id;
        const char* name;
        const char* defaultText;
        bool automatable;
    };
    const Expected expected[] = {
        { "inputID", "Input", "0.00", true },
        { "outputID", "Output", "0.00", true },
        { "driveID", "Age", "30.00", true },
        { "hissVolumeID", "Hiss Volume", "0.00", true },
        { "dustVolumeID", "Dust Volume", "0.00", true },
        { "vinylLFOID", "Movement", "0.00", true },
        { "sourceModeID", "Track", "On", true },
        { "modeID", "Mono", "Off", true },
        { "safeClipID", "Clip", "On", true },
        { "mixID", "Mix", "100.00", true },
        { "qualityID", "Quality", "Standard", false },
    };
    constexpr int ours = static_cast<int>(std::size(expected));

    const auto& parameters = instance->getParameters();
    // Also guards the indexing below, up to `parameters[ours]`.
    ASSERT_EQ(parameters.size(), ours + 1);

    for (int i = 0; i < ours; ++i)
    {
        SCOPED_TRACE(expected[i].id);
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameters[i]);
        ASSERT_NE(hosted, nullptr);
        // The host's ID comes from the ID string, such as "inputID", and not from the displayed
        // name.
        EXPECT_EQ(hosted->getParameterID(), juce::String(vst3ParameterIdFor(expected[i].id)));
        EXPECT_EQ(hosted->getName(64), expected[i].name);
        EXPECT_EQ(hosted->getText(hosted->getDefaultValue(), 64), expected[i].defaultText);
        // Nothing has been set on this new instance, so the current value must read the same as
        // the default.
        EXPECT_EQ(hosted->getCurrentValueAsText(), expected[i].defaultText);
        EXPECT_EQ(hosted->isAutomatable(), expected[i].automatable);
    }

    // JUCE's wrapper adds the host's bypass last, under the ID it has always had ('byps'), so
    // the automation of a bypass in a saved project still finds it.
    auto* bypass = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameters[ours]);
    ASSERT_NE(bypass, nullptr);
    EXPECT_EQ(bypass, instance->getBypassParameter());
    // The hosted ID is decimal text, so 0x62797073 is compared as "1652125811".
    EXPECT_EQ(bypass->getParameterID(), juce::String(0x62797073u));
}

TEST_F(HostedPlugin, BusLayoutsMatchingMonoOrStereoAreAcceptedOthersRefused)
{
    std::map<juce::String, bool> accepted;
    // Keeps only the part of each probe's name before its first space, to match the keys below.
    for (const auto& [name, isAccepted] : probeLayouts(*instance))
        accepted[name.upToFirstOccurrenceOf(" ", false, false)] = isAccepted;

    const std::map<juce::String, bool> expected{
        { "stereo/stereo", true }, { "mono/mono", true }, { "mono/stereo", false },
        { "stereo/mono", false },  { "5.1/5.1", false },
    };
    // Comparing whole maps also catches a layout that was added to or dropped from the probe.
    EXPECT_EQ(accepted, expected);
}

TEST_F(HostedPlugin, ReportsNoMidiNoTailAnEditorAndOneNamedProgram)
{
    EXPECT_EQ(instance->getName(), "Oxbloom");
    EXPECT_FALSE(instance->acceptsMidi());
    EXPECT_FALSE(instance->producesMidi());
    EXPECT_EQ(instance->getTailLengthSeconds(), 0.0);
    // Zero holds for the default Standard quality; High reports a latency.
    EXPECT_EQ(instance->getLatencySamples(), 0);
    EXPECT_TRUE(instance->hasEditor());

    // Hosts and the format's validator expect every program to have a name.
    EXPECT_EQ(vst3ProgramNames(*instance), juce::StringArray("Default"));
}

TEST_F(HostedPlugin, StateSavedInOneInstanceRestoresInAnother)
{
    struct Setting
    {
        const char* name;
        const char* text;
    };
    // Each value differs from the parameter's default, so a restore that did nothing would be
    // noticed.
    const Setting settings[] = { { "Input", "-6.5" }, { "Age", "12.25" }, { "Hiss Volume", "-20" },
                                 { "Movement", "4" }, { "Mono", "On" },   { "Clip", "Off" } };

    for (const auto& s : settings)
    {
        auto* p = findParameter(*instance, s.name);
        ASSERT_NE(p, nullptr) << s.name;
        p->setValueNotifyingHost(p->getValueForText(s.text));
    }

    juce::MemoryBlock state;
    instance->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    // A different sample rate and block size show that the state doesn't depend on how the
    // instance was prepared.
    auto other = host.load(bundle(), 44100.0, 256, error);
    ASSERT_NE(other, nullptr) << error;
    other->setStateInformation(state.getData(), static_cast<int>(state.getSize()));

    // Indexes 0 to 8 run from Input to Clip. Output, Dust Volume and Track were not set above and
    // must still agree.
    for (int i = 0; i < 9; ++i)
    {
        auto* original = instance->getParameters()[i];
        auto* restored = other->getParameters()[i];
        EXPECT_EQ(restored->getCurrentValueAsText(), original->getCurrentValueAsText())
            << original->getName(64);
    }
    // Literal values, because two instances that both ignored the settings would still agree with
    // each other.
    EXPECT_EQ(findParameter(*other, "Age")->getCurrentValueAsText(), "12.25");
    EXPECT_EQ(findParameter(*other, "Mono")->getCurrentValueAsText(), "On");
}

TEST_F(HostedPlugin, ProcessesBlocksOfAnySizeUpToThePreparedOne)
{
    juce::MidiBuffer midi;
    // The full prepared size, a single sample, an empty block and an odd length, all through one
    // instance so that its state carries over. With 0 the sample loops do nothing, and the call
    // just has to return.
    for (int size : { 512, 1, 0, 333 })
    {
        juce::AudioBuffer<float> buffer(2, size);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < size; ++i)
                buffer.setSample(c, i, 0.5f * std::sin(0.05f * static_cast<float>(i)));
        instance->processBlock(buffer, midi);
        // processBlock works in place, so these are output samples; they are checked for NaN and
        // infinity, not for their values.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < size; ++i)
                ASSERT_TRUE(std::isfinite(buffer.getSample(c, i)));
    }
}
