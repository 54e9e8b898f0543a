#include "processor/Halfband.h"

#include <algorithm>
#include <cmath>

namespace oxbloom
{
namespace
{
// The modified Bessel function of the first kind, order 0, from its power series.
double besselI0(double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 500; ++k)
    {
        const double factor = x / (2.0 * k);
        term *= factor * factor;
        sum += term;
        if (term < 1e-21 * sum)
            break;
    }
    return sum;
}
} // namespace

Halfband designHalfband(int halfLength, double beta)
{
    constexpr double pi = 3.141592653589793238;
    const int length = 4 * halfLength - 1;
    const double halfSpan = 0.5 * (length - 1);
    const double windowScale = 1.0 / besselI0(beta);

    Halfband filter;
    filter.taps.resize(static_cast<size_t>(halfLength));
    for (int j = 0; j < halfLength; ++j)
    {
        // Tap at odd offset m from the centre: the ideal half-band's sin(pi m / 2) / (pi m), which
        // is +-1 / (pi m), times the window there.
        const int m = 2 * j + 1;
        const double ideal = (j % 2 == 0 ? 1.0 : -1.0) / (pi * m);
        const double r = m / halfSpan;
        const double window = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) * windowScale;
        filter.taps[static_cast<size_t>(j)] = static_cast<float>(ideal * window);
    }
    return filter;
}
} // namespace oxbloom
