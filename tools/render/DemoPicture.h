// The before-and-after picture: each file's waveform above its spectrogram, the two side by
// side, drawn with JUCE graphics into a PNG.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

namespace oxbloom::render
{
struct PicturePanel
{
    juce::String title;
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
};

constexpr int pictureWidth = 1600;
constexpr int pictureHeight = 760;

juce::Image drawComparison(const PicturePanel& before, const PicturePanel& after);

// Reads both files, draws them and writes the PNG (through a temporary file); throws
// RenderError on failure. Empty titles fall back to the file names.
void writeComparisonPicture(const juce::File& png, const juce::File& before,
                            const juce::File& after, const juce::String& beforeTitle,
                            const juce::String& afterTitle);
} // namespace oxbloom::render
