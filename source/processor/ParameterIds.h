// The parameters' persisted ID strings, named after the controls they belong to. Saved projects
// and host automation refer to a parameter by its ID string (JUCE's VST3 wrapper derives the
// host's numeric parameter ID from it), so the strings never change.
#pragma once

#include <array>

namespace oxbloom::ids
{
constexpr const char* input = "inputID";
constexpr const char* output = "outputID";
constexpr const char* age = "driveID";
constexpr const char* hissVolume = "hissVolumeID";
constexpr const char* dustVolume = "dustVolumeID";
constexpr const char* movement = "vinylLFOID";
constexpr const char* track = "sourceModeID";
constexpr const char* mono = "modeID";
constexpr const char* clip = "safeClipID";

// Added in 1.5.0, after the nine.
constexpr const char* mix = "mixID";
constexpr const char* quality = "qualityID";

// Every ID, for tools that meet the parameters only by their numeric host IDs.
constexpr std::array<const char*, 11> all{ input, output, age,  hissVolume, dustVolume, movement,
                                           track, mono,   clip, mix,        quality };
} // namespace oxbloom::ids
