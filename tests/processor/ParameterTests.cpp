// The parameters as a host sees them: order, names, ranges, defaults, texts and snapping.
#include "support/ProcessorFixture.h"

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
// Checks the parameters through the JUCE calls a host makes, so a changed id, position, range,
// default or version hint fails here. A table in host order drives the first nine, looked up by
// position; the last two positions have tests of their own because their types and version hints
// differ. Values go in either normalised, through the host call, or in plain units, through the
// fixture, and are read back in plain units. The tests that set a value build their own processor,
// so none sees another's changes, and the last test reads the definitions without a processor.
struct ParameterCase
{
    const char* id;
    const char* name;
    float min;
    float max;
    // In plain units, not normalised: Age holds 30, the top of its range, which the parameter
    // itself reports as 1.
    float defaultValue;
    const char* defaultText;
};

// A row's place is the host index it is checked against, so a new parameter cannot go between
// these rows without shifting those after it.
const ParameterCase hostOrder[] = {
    { "inputID", "Input", -20.0f, 20.0f, 0.0f, "0.00" },
    { "outputID", "Output", -20.0f, 20.0f, 0.0f, "0.00" },
    { "driveID", "Age", 0.0f, 30.0f, 30.0f, "30.00" },
    { "hissVolumeID", "Hiss Volume", -30.0f, 30.0f, 0.0f, "0.00" },
    { "dustVolumeID", "Dust Volume", -30.0f, 30.0f, 0.0f, "0.00" },
    { "vinylLFOID", "Movement", 0.0f, 10.0f, 0.0f, "0.00" },
    { "sourceModeID", "Track", 0.0f, 1.0f, 1.0f, "On" },
    { "modeID", "Mono", 0.0f, 1.0f, 0.0f, "Off" },
    { "safeClipID", "Clip", 0.0f, 1.0f, 1.0f, "On" },
};
} // namespace

TEST(Parameters, HostSeesTheNineFirstInOrderWithNamesRangesDefaultsAndTexts)
{
    TessalyoxbloomAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // The nine rows of the table plus Mix at 9 and Quality at 10. The test stops here on another
    // count, before positions are compared.
    ASSERT_EQ(parameters.size(), 11);

    for (int i = 0; i < 9; ++i)
    {
        const auto& expected = hostOrder[i];
        SCOPED_TRACE(expected.id);
        // The id and the range belong to the ranged class, not to the base pointer a host holds.
        // Float and switch parameters both derive from it, so one loop covers both.
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(p, nullptr);

        EXPECT_EQ(p->paramID, expected.id);
        EXPECT_EQ(p->getName(64), expected.name);
        EXPECT_EQ(p->getLabel(), "");
        EXPECT_FLOAT_EQ(p->getNormalisableRange().start, expected.min);
        EXPECT_FLOAT_EQ(p->getNormalisableRange().end, expected.max);
        // The default comes back normalised and has to be converted: for Input, 0.5 over -20 to 20
        // is 0.
        EXPECT_FLOAT_EQ(p->convertFrom0to1(p->getDefaultValue()), expected.defaultValue);
        EXPECT_FLOAT_EQ(plain(processor, expected.id), expected.defaultValue);
        EXPECT_EQ(p->getCurrentValueAsText(), expected.defaultText);
        EXPECT_TRUE(p->isAutomatable());
        EXPECT_FALSE(p->isMetaParameter());
        EXPECT_EQ(p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        // JUCE orders Audio Unit parameters by this hint first, so the nine stay at 1 and the two
        // added behind them carry 2.
        EXPECT_EQ(p->getVersionHint(), 1);
    }
}

// Mix comes after the nine, continuous and automatable like them, at 100 (the chain alone) by
// default.
TEST(Parameters, MixComesTenthFromZeroToAHundredAtAHundred)
{
    TessalyoxbloomAudioProcessor processor;
    auto* mix = dynamic_cast<juce::AudioParameterFloat*>(processor.getParameters()[9]);
    ASSERT_NE(mix, nullptr);

    EXPECT_EQ(mix->paramID, "mixID");
    EXPECT_EQ(mix->getName(64), "Mix");
    EXPECT_FLOAT_EQ(mix->getNormalisableRange().start, 0.0f);
    EXPECT_FLOAT_EQ(mix->getNormalisableRange().end, 100.0f);
    EXPECT_FLOAT_EQ(mix->getNormalisableRange().interval, 0.01f);
    EXPECT_FLOAT_EQ(plain(processor, ids::mix), 100.0f);
    EXPECT_EQ(mix->getCurrentValueAsText(), "100.00");
    EXPECT_TRUE(mix->isAutomatable());
    EXPECT_EQ(mix->getVersionHint(), 2);

    mix->setValueNotifyingHost(0.5f);
    EXPECT_FLOAT_EQ(plain(processor, ids::mix), 50.0f);
}

// Quality comes last: a choice set once for a project, not automated, since a change moves the
// output in time.
TEST(Parameters, QualityComesLastAsAChoiceOfStandardOrHighThatHostsDoNotAutomate)
{
    TessalyoxbloomAudioProcessor processor;
    auto* quality = dynamic_cast<juce::AudioParameterChoice*>(processor.getParameters()[10]);
    ASSERT_NE(quality, nullptr);

    EXPECT_EQ(quality->paramID, "qualityID");
    EXPECT_EQ(quality->getName(64), "Quality");
    EXPECT_EQ(quality->choices, juce::StringArray({ "Standard", "High" }));
    EXPECT_EQ(quality->getIndex(), 0);
    EXPECT_EQ(quality->getCurrentValueAsText(), "Standard");
    EXPECT_FALSE(quality->isAutomatable());
    EXPECT_EQ(quality->getVersionHint(), 2);

    // AudioParameterChoice overrides getValueForText privately, so the call goes through the base
    // class, where it is public.
    auto& asParameter = static_cast<juce::AudioProcessorParameter&>(*quality);
    // With two choices "High" is index 1 and also 1.0 normalised, the value the host call takes.
    asParameter.setValueNotifyingHost(asParameter.getValueForText("High"));
    EXPECT_EQ(quality->getIndex(), 1);
    EXPECT_FLOAT_EQ(plain(processor, ids::quality), 1.0f);
}

TEST(Parameters, ContinuousRangesAreLinearWithAHundredthStep)
{
    struct Case
    {
        const char* id;
        float normalised;
        float expected;
    };
    // Middles and ends together: 0.5 of 0 to 30 is 15, while 0 and 1 give the limits. A skewed
    // range would still pass at its ends but miss at 0.5.
    const Case cases[] = {
        { "inputID", 0.5f, 0.0f },       { "driveID", 0.5f, 15.0f },
        { "vinylLFOID", 0.5f, 5.0f },    { "hissVolumeID", 0.0f, -30.0f },
        { "dustVolumeID", 1.0f, 30.0f },
    };

    TessalyoxbloomAudioProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        auto& p = parameter(processor, c.id);
        EXPECT_FLOAT_EQ(p.getNormalisableRange().interval, 0.01f);
        EXPECT_FLOAT_EQ(p.getNormalisableRange().skew, 1.0f);
        p.setValueNotifyingHost(c.normalised);
        EXPECT_FLOAT_EQ(plain(processor, c.id), c.expected);
    }
}

TEST(Parameters, ValuesSnapToTheHundredthGrid)
{
    TessalyoxbloomAudioProcessor processor;
    // Steps are counted from the start of the range: 23.14159 above -20 rounds to 2314 steps of
    // 0.01, which is 3.14.
    setPlain(processor, ids::input, 3.14159f);
    EXPECT_FLOAT_EQ(plain(processor, ids::input), 3.14f);
    EXPECT_EQ(parameter(processor, ids::input).getCurrentValueAsText(), "3.14");

    // Typed text is read as a decimal number.
    auto& age = parameter(processor, ids::age);
    // getValueForText answers normalised, here 12.5 / 30, so it is converted back before
    // comparing.
    EXPECT_FLOAT_EQ(age.convertFrom0to1(age.getValueForText("12.5")), 12.5f);
}

TEST(Parameters, EditorGroupsNameEachContinuousParameterOnceAndTheSwitchesInOrder)
{
    ParameterDefinitions definitions;

    juce::StringArray grouped;
    for (const auto& d : definitions.gainParameters)
        grouped.add(d.paramID);
    for (const auto& d : definitions.effectParameters)
        grouped.add(d.paramID);

    juce::StringArray continuous;
    for (const auto& d : definitions.floatParameters)
        continuous.add(d.paramID);

    // Comparing the arrays checks order as well, so a parameter missing from the groups, named
    // twice or moved fails.
    EXPECT_EQ(grouped, continuous);
    EXPECT_EQ(grouped, juce::StringArray({ "inputID", "outputID", "driveID", "hissVolumeID",
                                           "dustVolumeID", "vinylLFOID" }));

    juce::StringArray switches;
    for (const auto& d : definitions.boolParameters)
        switches.add(d.name);
    EXPECT_EQ(switches, juce::StringArray({ "Track", "Mono", "Clip" }));
}
