// Runs a built plug-in (a VST3 bundle, or an LV2 bundle through JUCE's LV2 hosting) through the
// situations in which a host calls it from its audio thread, and marks each process call for an
// audio-thread checker, which counts the heap and mutex calls made inside it: on Linux one
// preloaded into this program (tests/realtime/), on Windows this program's own watch over the
// module's import table (ImportTableWatch.h).
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace oxbloom::host
{
// `preset` is a .vstpreset for a VST3, or the folder of the LV2 preset bundles for an LV2; it
// may be empty. Prints a line per scene; returns the number of scenes the checker failed, or -1
// when the plug-in cannot be loaded (or, on Windows, watched).
int runAudioThreadScenes(const juce::File& bundle, const juce::File& preset);
} // namespace oxbloom::host
