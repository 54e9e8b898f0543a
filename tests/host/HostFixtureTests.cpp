// The pinned sound through the built VST3, loaded by the project's host as a DAW loads it: the
// same cases as in-process, the same recorded samples.
#include "PluginHost.h"
#include "support/SoundFixtures.h"

using namespace oxbloom::test;

namespace
{
class HostedPinnedSound : public ::testing::TestWithParam<std::string>
{
};

std::string caseName(const ::testing::TestParamInfo<std::string>& info)
{
    return info.param;
}
} // namespace

TEST_P(HostedPinnedSound, RendersTheRecordedSamples)
{
    const auto& c = soundCaseNamed(GetParam());
    oxbloom::host::Host host;
    juce::String error;
    auto instance =
        host.load(juce::File(OXBLOOM_VST3_BUNDLE), c.sampleRate, c.preparedBlockSize, error);
    ASSERT_NE(instance, nullptr) << error;

    expectMatchesRecordedSound(c, renderSoundCase(*instance, c));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostedPinnedSound,
                         ::testing::Values("defaults", "prepared_2048_delivered_64",
                                           "change_mid_stream"),
                         caseName);
