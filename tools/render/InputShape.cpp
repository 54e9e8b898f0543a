// The check of an input's channel count and rate.
#include "InputShape.h"

#include "RenderError.h"

#include <cmath>

namespace oxbloom::render
{
namespace
{
// Rates a file may declare; beyond them it is damaged, not unusual.
constexpr int lowestSampleRate = 1000;
constexpr int highestSampleRate = 768000;
} // namespace

void checkShape(const std::string& path, int channels, double rate)
{
    if (channels < 1 || channels > largestChannelCount)
        throw RenderError("input " + path + " has " + std::to_string(channels)
                          + " channels; Oxbloom takes mono or stereo audio");
    if (!(rate >= lowestSampleRate && rate <= highestSampleRate))
        throw RenderError("input " + path + " declares an impossible sample rate of "
                          + (std::isfinite(rate) && std::abs(rate) < 1.0e15
                                 ? std::to_string(std::llround(rate))
                                 : std::string("an unreadable number of"))
                          + " Hz");
}
} // namespace oxbloom::render
