// Half-band low-pass filters for changing the rate by two: linear-phase FIRs of 4K - 1 taps whose
// every other tap is zero but the centre one, designed by windowing the ideal half-band response
// with a Kaiser window. Their passband ends where the host's audio does (0.4535 of the host rate,
// 20 kHz at 44.1 kHz) and their stopband starts where its mirror image does, so what they let
// through folds back only above the audio band.
#pragma once

#include <vector>

namespace oxbloom
{
struct Halfband
{
    // The odd taps next to the centre, outwards: tap c + (2j + 1) and c - (2j + 1) are taps[j].
    // The centre tap is 1/2; the rest are zero.
    std::vector<float> taps;

    int halfLength() const { return static_cast<int>(taps.size()); } // K

    // The filter's delay in samples at its own (higher) rate: 2K - 1.
    int delay() const { return 2 * halfLength() - 1; }
};

// K taps each side, with a Kaiser window of shape `beta` (about 0.1102 (A - 8.7) for a stopband
// A dB down). Every value is worked out in double from sums and square roots alone, so each
// machine designs the same taps.
Halfband designHalfband(int halfLength, double beta);
} // namespace oxbloom
