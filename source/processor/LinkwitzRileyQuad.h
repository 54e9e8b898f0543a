// Four Linkwitz-Riley filters (two cascaded state-variable stages each) stepped together in four
// lanes. Each lane has its own cutoff and may be held: a held lane's state
// stays as it was. Lanes 0 and 1 are low-pass; lanes 2 and 3 are high-pass when
// `upperLanesHighpass`, else low-pass too. Each lane's output equals that of
// juce::dsp::LinkwitzRileyFilter<float>::processSample to the bit.
#pragma once

#include "processor/TptStep.h"

#include <array>
#include <cmath>

namespace oxbloom
{
struct LinkwitzRileyState
{
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
};

template <bool upperLanesHighpass>
class LinkwitzRileyQuad
{
public:
    LinkwitzRileyQuad() = default;

    // The coefficients JUCE's filter derives for each lane's cutoff at this rate.
    LinkwitzRileyQuad(const std::array<float, 4>& cutoffsHz, double sampleRate)
    {
        float gs[4], r2gs[4], hs[4];
        for (size_t lane = 0; lane < 4; ++lane)
        {
            const auto warped = static_cast<float>(
                std::tan(3.141592653589793238 * static_cast<double>(cutoffsHz[lane]) / sampleRate));
            const auto r2 = static_cast<float>(std::sqrt(2.0));
            gs[lane] = warped;
            r2gs[lane] = r2 + warped;
            hs[lane] = static_cast<float>(1.0 / (1.0 + r2 * warped + warped * warped));
        }
        g = lanes::load(gs);
        r2g = lanes::load(r2gs);
        h = lanes::load(hs);
    }

    void load(const std::array<const LinkwitzRileyState*, 4>& states)
    {
        s1 = lanes::fromLanes(states[0]->s1, states[1]->s1, states[2]->s1, states[3]->s1);
        s2 = lanes::fromLanes(states[0]->s2, states[1]->s2, states[2]->s2, states[3]->s2);
        s3 = lanes::fromLanes(states[0]->s3, states[1]->s3, states[2]->s3, states[3]->s3);
        s4 = lanes::fromLanes(states[0]->s4, states[1]->s4, states[2]->s4, states[3]->s4);
    }

    void store(const std::array<LinkwitzRileyState*, 4>& states) const
    {
        float v1[4], v2[4], v3[4], v4[4];
        lanes::store(v1, s1);
        lanes::store(v2, s2);
        lanes::store(v3, s3);
        lanes::store(v4, s4);
        for (size_t lane = 0; lane < 4; ++lane)
            *states[lane] = { v1[lane], v2[lane], v3[lane], v4[lane] };
    }

    // One sample per lane; lanes whose `hold` mask is set keep their state.
    lanes::Float4 step(lanes::Float4 input, lanes::Mask4 hold)
    {
        const auto first = tptStep(input, s1, s2, g, r2g, h);
        const auto second = tptStep(lowpassLanes(first.low, first.high), s3, s4, g, r2g, h);

        // Holding is rare (where a crackle cycle ends): blend only then.
        if (!lanes::anyLane(hold))
        {
            s1 = first.nextS1;
            s2 = first.nextS2;
            s3 = second.nextS1;
            s4 = second.nextS2;
        }
        else
        {
            s1 = lanes::select(hold, s1, first.nextS1);
            s2 = lanes::select(hold, s2, first.nextS2);
            s3 = lanes::select(hold, s3, second.nextS1);
            s4 = lanes::select(hold, s4, second.nextS2);
        }
        return lowpassLanes(second.low, second.high);
    }

private:
    // The low-pass output where a lane is low-pass, else the high-pass output.
    static lanes::Float4 lowpassLanes(lanes::Float4 low, lanes::Float4 high)
    {
        if constexpr (upperLanesHighpass)
            return lanes::lowerThenUpper(low, high);
        else
            return low;
    }

    static lanes::Float4 zero() { return lanes::Float4::expand(0.0f); }

    lanes::Float4 g = zero(), r2g = zero(), h = zero();
    lanes::Float4 s1 = zero(), s2 = zero(), s3 = zero(), s4 = zero();
};
} // namespace oxbloom
