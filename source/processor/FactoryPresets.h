// The factory presets: starting points named after a medium or an era. This table is the only
// place they are defined; the VST3 preset files, the LV2 preset bundle, the renderer's --preset
// and the README's table are all made from it.
#pragma once

#include "processor/ParameterIds.h"

#include <array>
#include <utility>

namespace oxbloom
{
struct FactoryPreset
{
    const char* name;
    const char* description; // one line: what it sounds like
    float input;             // dB
    float output;            // dB
    float age;
    float hissVolume; // dB
    float dustVolume; // dB
    float movement;
    bool track;
    bool mono;
    bool clip;

    // Every parameter's plain value by ID, in host order; a switch is 1 for on and 0 for off.
    std::array<std::pair<const char*, float>, 9> values() const
    {
        return { { { ids::input, input },
                   { ids::output, output },
                   { ids::age, age },
                   { ids::hissVolume, hissVolume },
                   { ids::dustVolume, dustVolume },
                   { ids::movement, movement },
                   { ids::track, track ? 1.0f : 0.0f },
                   { ids::mono, mono ? 1.0f : 0.0f },
                   { ids::clip, clip ? 1.0f : 0.0f } } };
    }
};

// Input, Output, Age, Hiss, Dust, Movement, Track, Mono, Clip.
constexpr std::array<FactoryPreset, 12> factoryPresets{ {
    { "Mix Bus Warmth", "A touch of mid-range glow and a whisper of hiss for a whole mix.", 0.0f,
      1.0f, 5.0f, -26.0f, -30.0f, 0.0f, true, false, true },
    { "Hiss Bed", "A steady, subtle tape hiss under an otherwise clean track.", 0.0f, 0.0f, 0.0f,
      -6.0f, -30.0f, 0.0f, true, false, true },
    { "Worn Vinyl", "A well-played record: softened edges, surface noise and scattered clicks.",
      0.0f, 2.0f, 14.0f, -10.0f, 6.0f, 0.5f, true, false, true },
    { "Jukebox 45", "A loud single with a little bite in the mids and light wear.", 3.0f, 0.0f,
      9.0f, -16.0f, -4.0f, 0.75f, true, false, true },
    { "Dusty 78", "A shellac 78 in mono: a narrow, saturated mid band under heavy crackle.", 3.0f,
      3.0f, 27.0f, -2.0f, 14.0f, 1.5f, true, true, true },
    { "Wax Cylinder", "The earliest recordings: a thin mono band drowned in hiss and scratches.",
      10.0f, 4.0f, 30.0f, 10.0f, 18.0f, 4.5f, true, true, true },
    { "Old Radio", "An AM set across the room: mono, boxy, driven and noisy.", 6.0f, 2.0f, 30.0f,
      -4.0f, -6.0f, 2.5f, true, true, true },
    { "Wobbly Tape", "A stretched cassette: hiss that swells and sinks over a softened track.",
      0.0f, 1.0f, 10.0f, 4.0f, -24.0f, 8.0f, true, false, true },
    { "Attic Cassette", "A tape found in a box: dull, hissy and gently unsteady.", 0.0f, 2.0f,
      18.0f, 6.0f, -12.0f, 4.0f, true, false, true },
    { "Distant Memory", "A half-remembered song: faded, swaying and wrapped in noise.", -4.0f, 4.0f,
      24.0f, 12.0f, 2.0f, 6.5f, true, false, true },
    { "Drum Crunch", "Drums pushed into the saturator for weight and grit, with almost no noise.",
      8.0f, -3.0f, 21.0f, -30.0f, -30.0f, 0.0f, true, false, true },
    { "Crackle Only", "Only dust and a faint hiss, no track: a layer to put under anything.", 0.0f,
      0.0f, 4.0f, -24.0f, 8.0f, 0.0f, false, false, true },
} };
} // namespace oxbloom
