// The built-in demo: a short musical phrase over a drum pulse, synthesized here so the renderer
// has something to play without any input file.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace oxbloom::render
{
constexpr double demoSampleRate = 48000.0;
constexpr int demoBitsPerSample = 24;

// Two bars of a plucked melody with a bass line, kick, snare and hi-hat, in stereo. The same
// rate always gives the same samples: nothing depends on the clock or the machine.
juce::AudioBuffer<float> synthesizeDemo(double sampleRate = demoSampleRate);
} // namespace oxbloom::render
