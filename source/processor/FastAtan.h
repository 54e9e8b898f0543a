// The arctangent the oversampled drive evaluates 32 times per sample, four lanes at a time:
// Cephes' single-precision reduction to |z| <= tan(pi / 8) and its odd polynomial, within two
// units in the last place of std::atan. Built of plain float arithmetic, without branches, so it
// gives the same bits on every machine and on the scalar lanes.
#pragma once

#include "processor/Lanes.h"

namespace oxbloom
{
inline lanes::Float4 fastAtan(lanes::Float4 x)
{
    using lanes::Float4;
    const auto tan3PiOver8 = Float4::expand(2.414213562373095f);
    const auto tanPiOver8 = Float4::expand(0.4142135623730950f);
    const auto one = Float4::expand(1.0f);

    const auto magnitude = lanes::abs(x);
    const auto large = lanes::greaterThan(magnitude, tan3PiOver8);
    const auto middle = lanes::andNot(lanes::greaterThan(magnitude, tanPiOver8), large);

    // atan(|x|) = offset + atan(numerator / denominator), the quotient within tan(pi / 8).
    const auto numerator = lanes::select(large, Float4::expand(-1.0f),
                                         lanes::select(middle, magnitude - one, magnitude));
    const auto denominator =
        lanes::select(large, magnitude, lanes::select(middle, magnitude + one, one));
    const auto offset = lanes::select(
        large, Float4::expand(1.5707963267948966f),
        lanes::select(middle, Float4::expand(0.7853981633974483f), Float4::expand(0.0f)));

    const auto z = lanes::divide(numerator, denominator);
    const auto z2 = z * z;
    auto polynomial = Float4::expand(8.05374449538e-2f) * z2 - Float4::expand(1.38776856032e-1f);
    polynomial = polynomial * z2 + Float4::expand(1.99777106478e-1f);
    polynomial = polynomial * z2 - Float4::expand(3.33329491539e-1f);
    polynomial = polynomial * z2 * z + z;
    return lanes::copySign(offset + polynomial, x);
}
} // namespace oxbloom
