// The "Age" drive on its own: response at the extremes, the ceiling of the saturator, and where
// in the spectrum it saturates.
#include "processor/DriveStage.h"

#include <gtest/gtest.h>

using namespace oxbloom;

namespace
{
constexpr double driveRate = 48000.0;

struct Measured
{
    double inputRms;
    double outputRms;
    float outputPeak;
};

// Feeds one second of a sine through a freshly prepared stage and measures the second half.
Measured driveSine(float age, double frequency, float amplitude)
{
    DriveStage stage;
    stage.prepare({ driveRate, 1024, 1 });
    stage.setAge(age);

    juce::AudioBuffer<float> buffer(1, 1024);
    double inSum = 0.0, outSum = 0.0;
    float outPeak = 0.0f;
    long index = 0;
    for (int block = 0; block < 47; ++block)
    {
        for (int i = 0; i < 1024; ++i, ++index)
            buffer.setSample(
                0, i,
                amplitude
                    * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * frequency
                                                  * static_cast<double>(index) / driveRate)));
        juce::AudioBuffer<float> input(buffer);
        stage.process(buffer);

        if (block < 23)
            continue;
        for (int i = 0; i < 1024; ++i)
        {
            inSum += std::pow(input.getSample(0, i), 2.0);
            outSum += std::pow(buffer.getSample(0, i), 2.0);
            outPeak = std::max(outPeak, std::abs(buffer.getSample(0, i)));
        }
    }
    return { std::sqrt(inSum), std::sqrt(outSum), outPeak };
}

double gainDb(const Measured& m)
{
    return 20.0 * std::log10(m.outputRms / m.inputRms);
}
} // namespace

TEST(DriveStage, AgeZeroDipsAboutHalfADecibelAt600HzAndIsFlatFarFromIt)
{
    struct Case
    {
        double frequency;
        double expectedDb;
        double tolerance;
    };
    // The band is very wide at this resonance: the dip eases off over decades on both sides.
    const Case cases[] = { { 600.0, -0.4455, 0.02 }, { 10.0, 0.0, 0.06 }, { 20000.0, 0.0, 0.06 } };

    for (const auto& c : cases)
        EXPECT_NEAR(gainDb(driveSine(0.0f, c.frequency, 0.5f)), c.expectedDb, c.tolerance)
            << c.frequency;

    const double dip = gainDb(driveSine(0.0f, 600.0, 0.5f));
    for (double frequency : { 60.0, 6000.0 })
        EXPECT_GT(gainDb(driveSine(0.0f, frequency, 0.5f)), dip) << frequency;
}

TEST(DriveStage, AtFullAgeTheOutputNeverExceedsTheSaturatorCeiling)
{
    const double ceiling = juce::MathConstants<double>::halfPi * 0.6369426751592356 * 0.501187;
    for (float amplitude : { 0.01f, 0.5f, 1.0f, 10.0f, 1000.0f })
        for (double frequency : { 100.0, 600.0, 3000.0 })
        {
            const auto m = driveSine(30.0f, frequency, amplitude);
            EXPECT_LE(m.outputPeak, ceiling + 1e-6) << amplitude << " at " << frequency;
        }

    EXPECT_GT(driveSine(30.0f, 600.0, 10.0f).outputPeak, 0.49f) << "a loud mid tone reaches it";
}

TEST(DriveStage, MidRangeTonesSaturateMoreThanLowOrHighOnes)
{
    // Compression: how much less than ten times the output a ten times louder input gives.
    auto compression = [](double frequency)
    {
        const auto quiet = driveSine(30.0f, frequency, 0.02f);
        const auto loud = driveSine(30.0f, frequency, 0.2f);
        return 10.0 * quiet.outputRms / loud.outputRms;
    };

    const double mid = compression(600.0);
    EXPECT_GT(mid, 3.0);
    EXPECT_LT(compression(60.0), mid / 2.0);
    EXPECT_LT(compression(6000.0), mid / 2.0);
}

TEST(DriveStage, SilenceInGivesSilenceOutAtEveryAge)
{
    for (float age : { 0.0f, 15.0f, 30.0f })
    {
        const auto m = driveSine(age, 600.0, 0.0f);
        EXPECT_EQ(m.outputPeak, 0.0f) << age;
    }
}

TEST(DriveStage, ResonanceFollowsAgeAcrossItsRange)
{
    EXPECT_FLOAT_EQ(DriveStage::resonanceFor(0.0f), 0.05f);
    EXPECT_FLOAT_EQ(DriveStage::resonanceFor(15.0f), 0.5f);
    EXPECT_FLOAT_EQ(DriveStage::resonanceFor(30.0f), 0.95f);
}
