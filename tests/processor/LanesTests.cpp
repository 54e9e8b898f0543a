// The SIMD layer against its scalar path: every operation the engine uses gives the same bits in
// both, on ordinary values and on the ones that expose a wrong lane or a lost bit (NaN, infinity,
// signed zero, subnormals). The engine's own output is pinned by the fixtures on each path the
// build takes; this proves the paths are interchangeable lane for lane.
#include "processor/Lanes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace oxbloom
{
namespace
{
#if OXBLOOM_SIMD_LANES
using Quad = std::array<float, 4>;
using Bits = std::array<std::uint32_t, 4>;

// Equality has to be tested on integers: as floats a NaN differs from itself and 0.0f equals
// -0.0f, so a matching NaN would fail and a lost sign would pass. Copying the bytes keeps both
// cases exact.
Bits bitsOf(const Quad& q)
{
    Bits b;
    std::memcpy(b.data(), q.data(), sizeof(b));
    return b;
}

// Reads the lanes back with the SIMD path's own store, as fromScalar does with the scalar one, so
// each comparison also covers the load and store of both paths.
Quad fromSimd(simd_lanes::Float4 v)
{
    Quad q;
    simd_lanes::store(q.data(), v);
    return q;
}

Quad fromScalar(scalar_lanes::Float4 v)
{
    Quad q;
    scalar_lanes::store(q.data(), v);
    return q;
}

// Ordinary values, values that differ in each lane, and the special ones.
std::vector<Quad> inputQuads()
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    // The smallest subnormal. A path that flushed subnormals to zero would show up here, since its
    // bits would then differ.
    constexpr auto tiny = std::numeric_limits<float>::denorm_min();
    constexpr auto big = std::numeric_limits<float>::max();
    std::vector<Quad> quads{ { 0.0f, -0.0f, 1.0f, -1.0f },
                             { inf, -inf, nan, tiny },
                             { big, -big, 1.0e-38f, -tiny },
                             { 0.1f, 0.2f, 0.3f, 0.4f } };
    // The fixed seed repeats the same 64 quads on every run. With the four listed above they make
    // 68, and their positions matter: the mask test picks quads 1 and 4 by index.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> values(-4.0f, 4.0f);
    for (int i = 0; i < 64; ++i)
        quads.push_back({ values(random), values(random), values(random), values(random) });
    return quads;
}

// Builds all 16 on/off combinations of four lanes. Bit n of the pattern drives lane n, so pattern
// 5 (binary 0101) turns on lanes 0 and 2.
std::vector<Bits> maskQuads()
{
    std::vector<Bits> masks;
    for (std::uint32_t pattern = 0; pattern < 16; ++pattern)
    {
        Bits m;
        // An active lane has all 32 bits set and an inactive one has none.
        for (size_t lane = 0; lane < 4; ++lane)
            m[lane] = (pattern >> lane) & 1u ? ~0u : 0u;
        masks.push_back(m);
    }
    return masks;
}

simd_lanes::Float4 simdOf(const Quad& q)
{
    return simd_lanes::load(q.data());
}

scalar_lanes::Float4 scalarOf(const Quad& q)
{
    return scalar_lanes::load(q.data());
}

// Both masks built the way the engine builds them: lower pair loaded, upper pair joined.
simd_lanes::Mask4 simdMask(const Bits& m)
{
    // The first pair fills lanes 0 and 1, the one starting at m.data() + 2 fills lanes 2 and 3.
    // The mask test checks every lane against m, so joining them the wrong way round would fail
    // there.
    return simd_lanes::lowerHalves(simd_lanes::loadMaskPair(m.data()),
                                   simd_lanes::loadMaskPair(m.data() + 2));
}

scalar_lanes::Mask4 scalarMask(const Bits& m)
{
    return scalar_lanes::lowerHalves(scalar_lanes::loadMaskPair(m.data()),
                                     scalar_lanes::loadMaskPair(m.data() + 2));
}

// The SIMD value must come first, because each argument goes through its own path's store. As a
// macro rather than a function, it makes a failure point at the operation that was called.
#define EXPECT_SAME_LANES(simdValue, scalarValue)                                                  \
    EXPECT_EQ(bitsOf(fromSimd(simdValue)), bitsOf(fromScalar(scalarValue)))

TEST(Lanes, ArithmeticAndLaneMovesMatchTheScalarPathBitForBit)
{
    const auto quads = inputQuads();
    for (size_t i = 0; i < quads.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto& a = quads[i];
        // Pairs each quad with a different one. As 7 and 68 share no factor, every quad serves as
        // b exactly once: i = 0 takes quad 3, i = 1 takes quad 10. None meets itself, since 6i + 3
        // is odd and can't be a multiple of 68.
        const auto& b = quads[(i * 7 + 3) % quads.size()];
        const auto sa = simdOf(a), sb = simdOf(b);
        const auto ca = scalarOf(a), cb = scalarOf(b);

        EXPECT_SAME_LANES(sa + sb, ca + cb);
        EXPECT_SAME_LANES(sa - sb, ca - cb);
        EXPECT_SAME_LANES(sa * sb, ca * cb);
        EXPECT_SAME_LANES(simd_lanes::Float4::expand(a[2]), scalar_lanes::Float4::expand(a[2]));
        // No value stays in the lane it had: 3 goes to 0, 0 to 1, 1 to 2 and 2 to 3. A reversed or
        // shifted argument order therefore changes the result.
        EXPECT_SAME_LANES(simd_lanes::fromLanes(a[3], b[0], a[1], b[2]),
                          scalar_lanes::fromLanes(a[3], b[0], a[1], b[2]));
        // Loads b[1] and b[2]. All four lanes are compared, so the two lanes that the pair does
        // not fill must agree as well.
        EXPECT_SAME_LANES(simd_lanes::loadPair(b.data() + 1), scalar_lanes::loadPair(b.data() + 1));
        EXPECT_SAME_LANES(simd_lanes::lowerHalves(sa, sb), scalar_lanes::lowerHalves(ca, cb));
        EXPECT_SAME_LANES(simd_lanes::lowerThenUpper(sa, sb), scalar_lanes::lowerThenUpper(ca, cb));

        // Pair stores write two values and leave their neighbours alone.
        const float untouched = -123.0f;
        for (const bool upper : { false, true })
        {
            // The pair is stored at offset 1, so elements 1 and 2 are written while 0 and 3 act as
            // guards on either side. A store that wrote all four lanes or began too early would
            // overwrite a guard.
            Quad simdOut{ untouched, untouched, untouched, untouched };
            Quad scalarOut = simdOut;
            if (upper)
            {
                simd_lanes::storeUpperPair(simdOut.data() + 1, sa);
                scalar_lanes::storeUpperPair(scalarOut.data() + 1, ca);
            }
            else
            {
                simd_lanes::storeLowerPair(simdOut.data() + 1, sa);
                scalar_lanes::storeLowerPair(scalarOut.data() + 1, ca);
            }
            EXPECT_EQ(bitsOf(simdOut), bitsOf(scalarOut));
            EXPECT_EQ(simdOut[0], untouched);
            EXPECT_EQ(simdOut[3], untouched);
        }
    }
}

TEST(Lanes, MasksSelectAndReportLanesAsTheScalarPathDoes)
{
    const auto quads = inputQuads();
    for (const auto& m : maskQuads())
    {
        SCOPED_TRACE(::testing::PrintToString(m));
        const auto simd = simdMask(m);
        const auto scalar = scalarMask(m);
        EXPECT_EQ(simd_lanes::anyLane(simd), scalar_lanes::anyLane(scalar));
        // Ties the scalar answer to the mask itself. Without this, both paths could give the same
        // wrong answer and still pass the line above.
        EXPECT_EQ(scalar_lanes::anyLane(scalar), m != Bits{});

        // Quad 1 holds the infinities, the NaN and the subnormal, and quad 4 is the first random
        // one. Selecting must move those special bits through unchanged.
        const auto& a = quads[1];
        const auto& b = quads[4];
        const auto selected = fromSimd(simd_lanes::select(simd, simdOf(a), simdOf(b)));
        EXPECT_EQ(bitsOf(selected),
                  bitsOf(fromScalar(scalar_lanes::select(scalar, scalarOf(a), scalarOf(b)))));
        // Works out the expected lane from the plain mask and inputs, independent of either path's
        // select.
        for (size_t lane = 0; lane < 4; ++lane)
            EXPECT_EQ(bitsOf(selected)[lane], bitsOf(m[lane] ? a : b)[lane]) << "lane " << lane;
    }

    EXPECT_FALSE(simd_lanes::anyLane(simd_lanes::noLanes()));
    EXPECT_TRUE(simd_lanes::anyLane(simd_lanes::allLanes()));
}
#else
TEST(Lanes, ArithmeticAndLaneMovesMatchTheScalarPathBitForBit)
{
    // Reports a visible skip, so that a scalar build does not look as if the comparison had run.
    GTEST_SKIP() << "this build takes the scalar path only";
}
#endif
} // namespace
} // namespace oxbloom
