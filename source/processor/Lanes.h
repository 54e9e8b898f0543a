// The engine's one SIMD layer: four float lanes, a lane mask, and the few moves between lanes
// that the filters need. Every other file of the engine is written against `lanes::` alone.
//
// Where JUCE has SIMD registers (SSE2 on x86-64, NEON on AArch64) the lanes are
// juce::dsp::SIMDRegister. The moves JUCE's register lacks (halves, pairs, widening to double)
// use the compiler's generic vector built-ins on the register's native value, so no instruction
// set is named anywhere. Any other target takes the plain scalar path, lane by lane with the same
// float and double operations, so every path gives the same bits from the same arithmetic.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#if JUCE_USE_SIMD && (defined(__x86_64__) || defined(__aarch64__))                                 \
    && (defined(__GNUC__) || defined(__clang__)) && !defined(OXBLOOM_SCALAR_LANES)
#define OXBLOOM_SIMD_LANES 1
#else
#define OXBLOOM_SIMD_LANES 0
#endif

namespace oxbloom
{
// One float per lane, the scalar path: also what the SIMD path is tested against.
namespace scalar_lanes
{
struct Mask4
{
    std::uint32_t bits[4]; // per lane, all bits set or all clear
};

struct Float4
{
    float lane[4];

    static Float4 expand(float value) { return { { value, value, value, value } }; }

    friend Float4 operator+(Float4 a, Float4 b)
    {
        return { { a.lane[0] + b.lane[0], a.lane[1] + b.lane[1], a.lane[2] + b.lane[2],
                   a.lane[3] + b.lane[3] } };
    }

    friend Float4 operator-(Float4 a, Float4 b)
    {
        return { { a.lane[0] - b.lane[0], a.lane[1] - b.lane[1], a.lane[2] - b.lane[2],
                   a.lane[3] - b.lane[3] } };
    }

    friend Float4 operator*(Float4 a, Float4 b)
    {
        return { { a.lane[0] * b.lane[0], a.lane[1] * b.lane[1], a.lane[2] * b.lane[2],
                   a.lane[3] * b.lane[3] } };
    }
};

inline Float4 load(const float* values)
{
    return { { values[0], values[1], values[2], values[3] } };
}

inline void store(float* destination, Float4 values)
{
    std::memcpy(destination, values.lane, sizeof(values.lane));
}

inline Float4 fromLanes(float a, float b, float c, float d)
{
    return { { a, b, c, d } };
}

// Two consecutive values into lanes 0 and 1; lanes 2 and 3 are zero.
inline Float4 loadPair(const float* values)
{
    return { { values[0], values[1], 0.0f, 0.0f } };
}

inline Mask4 loadMaskPair(const std::uint32_t* values)
{
    return { { values[0], values[1], 0u, 0u } };
}

inline Mask4 noLanes()
{
    return { { 0u, 0u, 0u, 0u } };
}

inline Mask4 allLanes()
{
    return { { ~0u, ~0u, ~0u, ~0u } };
}

inline void storeLowerPair(float* destination, Float4 values)
{
    std::memcpy(destination, values.lane, 2 * sizeof(float));
}

inline void storeUpperPair(float* destination, Float4 values)
{
    std::memcpy(destination, values.lane + 2, 2 * sizeof(float));
}

// Lanes 0 and 1 of `a`, then lanes 0 and 1 of `b`.
inline Float4 lowerHalves(Float4 a, Float4 b)
{
    return { { a.lane[0], a.lane[1], b.lane[0], b.lane[1] } };
}

inline Mask4 lowerHalves(Mask4 a, Mask4 b)
{
    return { { a.bits[0], a.bits[1], b.bits[0], b.bits[1] } };
}

// Lanes 0 and 1 of `a`, then lanes 2 and 3 of `b`.
inline Float4 lowerThenUpper(Float4 a, Float4 b)
{
    return { { a.lane[0], a.lane[1], b.lane[2], b.lane[3] } };
}

// Lane by lane: `a` where the mask is set, else `b`.
inline Float4 select(Mask4 mask, Float4 a, Float4 b)
{
    Float4 result;
    for (int i = 0; i < 4; ++i)
    {
        std::uint32_t x, y;
        std::memcpy(&x, &a.lane[i], sizeof(x));
        std::memcpy(&y, &b.lane[i], sizeof(y));
        const std::uint32_t bits = (x & mask.bits[i]) | (y & ~mask.bits[i]);
        std::memcpy(&result.lane[i], &bits, sizeof(bits));
    }
    return result;
}

inline bool anyLane(Mask4 mask)
{
    return (mask.bits[0] | mask.bits[1] | mask.bits[2] | mask.bits[3]) != 0;
}

// Lane by lane: a / b, |a|, the smaller and the larger (as the SSE instructions choose them: the
// second operand when a lane is NaN), a mask of a > b, and |a| with the sign of b.
inline Float4 divide(Float4 a, Float4 b)
{
    return { { a.lane[0] / b.lane[0], a.lane[1] / b.lane[1], a.lane[2] / b.lane[2],
               a.lane[3] / b.lane[3] } };
}

inline Float4 abs(Float4 a)
{
    return { { std::fabs(a.lane[0]), std::fabs(a.lane[1]), std::fabs(a.lane[2]),
               std::fabs(a.lane[3]) } };
}

inline Float4 min(Float4 a, Float4 b)
{
    Float4 result;
    for (int i = 0; i < 4; ++i)
        result.lane[i] = a.lane[i] < b.lane[i] ? a.lane[i] : b.lane[i];
    return result;
}

inline Float4 max(Float4 a, Float4 b)
{
    Float4 result;
    for (int i = 0; i < 4; ++i)
        result.lane[i] = a.lane[i] > b.lane[i] ? a.lane[i] : b.lane[i];
    return result;
}

inline Mask4 greaterThan(Float4 a, Float4 b)
{
    Mask4 result;
    for (int i = 0; i < 4; ++i)
        result.bits[i] = a.lane[i] > b.lane[i] ? ~0u : 0u;
    return result;
}

inline Mask4 andNot(Mask4 a, Mask4 b) // a and not b
{
    return { { a.bits[0] & ~b.bits[0], a.bits[1] & ~b.bits[1], a.bits[2] & ~b.bits[2],
               a.bits[3] & ~b.bits[3] } };
}

inline Float4 copySign(Float4 magnitude, Float4 sign)
{
    Float4 result;
    for (int i = 0; i < 4; ++i)
        result.lane[i] = std::copysign(magnitude.lane[i], sign.lane[i]);
    return result;
}

} // namespace scalar_lanes

#if OXBLOOM_SIMD_LANES
namespace simd_lanes
{
using Float4 = juce::dsp::SIMDRegister<float>;
using Mask4 = juce::dsp::SIMDRegister<std::uint32_t>;
static_assert(Float4::size() == 4 && Mask4::size() == 4);

namespace detail
{
// The compiler's generic vectors; a cast between vectors of one size keeps the bits.
typedef float FloatPair __attribute__((vector_size(8)));
typedef float FloatQuad __attribute__((vector_size(16)));
typedef std::uint32_t BitsPair __attribute__((vector_size(8)));
typedef std::uint32_t BitsQuad __attribute__((vector_size(16)));

inline FloatQuad generic(Float4 v)
{
    return (FloatQuad)v.value;
}

inline BitsQuad generic(Mask4 v)
{
    return (BitsQuad)v.value;
}

inline Float4 native(FloatQuad v)
{
    return Float4::fromNative((Float4::vSIMDType)v);
}

inline Mask4 native(BitsQuad v)
{
    return Mask4::fromNative((Mask4::vSIMDType)v);
}
} // namespace detail

inline Float4 load(const float* values)
{
    Float4 result;
    std::memcpy(&result.value, values, sizeof(result.value));
    return result;
}

inline void store(float* destination, Float4 values)
{
    std::memcpy(destination, &values.value, sizeof(values.value));
}

inline Float4 fromLanes(float a, float b, float c, float d)
{
    alignas(16) const float values[4]{ a, b, c, d };
    return Float4::fromRawArray(values);
}

inline Float4 loadPair(const float* values)
{
    detail::FloatPair pair;
    std::memcpy(&pair, values, sizeof(pair));
    const detail::FloatPair zero{};
    return detail::native(__builtin_shufflevector(pair, zero, 0, 1, 2, 3));
}

inline Mask4 loadMaskPair(const std::uint32_t* values)
{
    detail::BitsPair pair;
    std::memcpy(&pair, values, sizeof(pair));
    const detail::BitsPair zero{};
    return detail::native(__builtin_shufflevector(pair, zero, 0, 1, 2, 3));
}

inline Mask4 noLanes()
{
    return Mask4::expand(0u);
}

inline Mask4 allLanes()
{
    return Mask4::expand(~0u);
}

inline void storeLowerPair(float* destination, Float4 values)
{
    const detail::FloatPair pair =
        __builtin_shufflevector(detail::generic(values), detail::generic(values), 0, 1);
    std::memcpy(destination, &pair, sizeof(pair));
}

inline void storeUpperPair(float* destination, Float4 values)
{
    const detail::FloatPair pair =
        __builtin_shufflevector(detail::generic(values), detail::generic(values), 2, 3);
    std::memcpy(destination, &pair, sizeof(pair));
}

inline Float4 lowerHalves(Float4 a, Float4 b)
{
    return detail::native(
        __builtin_shufflevector(detail::generic(a), detail::generic(b), 0, 1, 4, 5));
}

inline Mask4 lowerHalves(Mask4 a, Mask4 b)
{
    return detail::native(
        __builtin_shufflevector(detail::generic(a), detail::generic(b), 0, 1, 4, 5));
}

inline Float4 lowerThenUpper(Float4 a, Float4 b)
{
    return detail::native(
        __builtin_shufflevector(detail::generic(a), detail::generic(b), 0, 1, 6, 7));
}

inline Float4 select(Mask4 mask, Float4 a, Float4 b)
{
    return Float4::fromNative(Float4::NativeOps::bit_or((a & mask).value, (b & ~mask).value));
}

inline bool anyLane(Mask4 mask)
{
    return mask != 0u;
}

inline Float4 divide(Float4 a, Float4 b)
{
    return detail::native(detail::generic(a) / detail::generic(b));
}

inline Float4 abs(Float4 a)
{
    return Float4::abs(a);
}

inline Float4 min(Float4 a, Float4 b)
{
    const auto x = detail::generic(a), y = detail::generic(b);
    return detail::native(x < y ? x : y);
}

inline Float4 max(Float4 a, Float4 b)
{
    const auto x = detail::generic(a), y = detail::generic(b);
    return detail::native(x > y ? x : y);
}

inline Mask4 greaterThan(Float4 a, Float4 b)
{
    return Float4::greaterThan(a, b);
}

inline Mask4 andNot(Mask4 a, Mask4 b)
{
    return a & ~b;
}

inline Float4 copySign(Float4 magnitude, Float4 sign)
{
    const auto m = (detail::BitsQuad)detail::generic(magnitude);
    const auto s = (detail::BitsQuad)detail::generic(sign);
    const detail::BitsQuad signBit = { 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u };
    return detail::native((detail::FloatQuad)((s & signBit) | (m & ~signBit)));
}

} // namespace simd_lanes

namespace lanes = simd_lanes;
#else
namespace lanes = scalar_lanes;
#endif
} // namespace oxbloom
