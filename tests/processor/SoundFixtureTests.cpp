// The plug-in's sound, pinned: every case of the table renders, bit for bit, the output recorded
// in tests/fixtures/sound/. A deliberate change of sound regenerates the fixtures
// (tools/scripts/update-fixtures.sh) and is a new version with a line in CHANGELOG.md.
#include "support/InProcessSound.h"

using namespace oxbloom::test;

namespace
{
class PinnedSound : public ::testing::TestWithParam<SoundCase>
{
};

std::string caseName(const ::testing::TestParamInfo<SoundCase>& info)
{
    return info.param.name;
}
} // namespace

TEST_P(PinnedSound, RendersTheRecordedSamples)
{
    expectMatchesRecordedSound(GetParam(), renderInProcess(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Cases, PinnedSound, ::testing::ValuesIn(soundCases()), caseName);

TEST(PinnedSoundSupport, DigestIsSha256OfTheChannelsOneAfterTheOther)
{
    // sha256 of the float32 bytes 0.5, -1, 0.25 (channel 0) then 1, 0, -0.5 (channel 1).
    EXPECT_EQ(digestOf({ { 0.5f, -1.0f, 0.25f }, { 1.0f, 0.0f, -0.5f } }),
              "2edeaa31dd30368b29fbcd31073f1203e053189235cff9525ad38ed3edeaa9e4");
}

TEST(PinnedSoundSupport, AMismatchNamesTheFirstDifferingSampleAndTheLargestError)
{
    SoundCase c;
    c.name = "example";
    c.sampleRate = 10.0;
    const Channels expected{ { 0.0f, 0.5f, 0.25f, 1.0f }, { 0.0f, 0.0f, 0.0f, 0.0f } };
    auto actual = expected;
    actual[1][2] = 0.125f;
    actual[0][3] = 0.0f;

    EXPECT_EQ(describeDifference(c, expected, actual),
              "case example: first difference at channel 1, sample 2 (0.2 s): expected 0, got "
              "0.125; largest error 1 at channel 0, sample 3");
}
