// Saved states, pinned: blobs saved by earlier builds load into a new instance with exactly the
// values they were saved with, window size included, and save again unchanged.
#include "support/EngineFixture.h"
#include "support/StateFixtures.h"

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
class PinnedState : public ::testing::TestWithParam<StateCase>
{
};

// GoogleTest accepts only letters, digits and underscores in these names and needs each to be
// unique. The name is cut at the first dot, so two files that differ only after it would collide.
std::string stateCaseName(const ::testing::TestParamInfo<StateCase>& info)
{
    return juce::File::createLegalFileName(info.param.file)
        .upToFirstOccurrenceOf(".", false, false)
        .toStdString();
}

// A failed read is reported but does not end the test, because ASSERT macros cannot be used in a
// function that returns a value. The caller goes on with whatever was read.
juce::MemoryBlock fixtureBytes(const StateCase& c)
{
    juce::MemoryBlock bytes;
    const auto file = stateFixtureFolder().getChildFile(c.file);
    if (!file.loadFileAsData(bytes) || bytes.isEmpty())
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
    return bytes;
}
} // namespace

TEST_P(PinnedState, LoadsEveryValueItWasSavedWith)
{
    const auto& c = GetParam();
    TessalyoxbloomAudioProcessor processor;
    loadState(processor, fixtureBytes(c));

    for (const auto& expected : expectedParameterValues(c))
        EXPECT_EQ(plain(processor, expected.id), expected.value) << expected.id;

    EXPECT_EQ(processor.getStoredEditorSize().x, static_cast<float>(c.windowWidth));
    EXPECT_EQ(processor.getStoredEditorSize().y, static_cast<float>(c.windowHeight));
}

TEST_P(PinnedState, SavesAgainAsTheSameTree)
{
    const auto fixture = fixtureBytes(GetParam());
    TessalyoxbloomAudioProcessor processor;
    loadState(processor, fixture);
    const auto resaved = saveState(processor);

    // Equal bytes pass at once. When they differ, the trees decide: the same types, properties and
    // children in the same order still pass, and a real difference prints both trees as XML.
    if (resaved != fixture)
    {
        const auto before = juce::ValueTree::readFromData(fixture.getData(), fixture.getSize());
        const auto after = juce::ValueTree::readFromData(resaved.getData(), resaved.getSize());
        EXPECT_TRUE(after.isEquivalentTo(before)) << "saved:\n"
                                                  << after.toXmlString() << "\nfixture:\n"
                                                  << before.toXmlString();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PinnedState, ::testing::ValuesIn(stateCases()), stateCaseName);
