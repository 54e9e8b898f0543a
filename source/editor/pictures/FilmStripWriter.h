// Writing a film strip as a PNG in the layout of FilmStripFormat.h. The artwork tool writes the
// editor's strips with it, and the tests and the picture fuzzer write strips to read back; the
// plug-in itself writes none (the library oxbloom_strip_writer, not linked into it).
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace oxbloom
{
// Writes a strip of `frameCount` frames as a PNG whose frames a reader can inflate one at a
// time. False if the strip's height is not a whole number of frames or the stream fails.
bool writeFilmStripPng(const juce::Image& strip, int frameCount, juce::OutputStream& out);
} // namespace oxbloom
