// The renderer's pictures, drawn with JUCE graphics into PNGs: before and after (each file's
// waveform above its spectrogram, side by side), and the demo through every factory preset.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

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

// Captioned spectrograms in a grid of four columns, one per panel.
juce::Image drawPresetGrid(const std::vector<PicturePanel>& panels);

// Renders the built-in demo through every factory preset (the plug-in at `plugin`) and writes
// the grid as a PNG; throws RenderError on failure.
void writePresetsPicture(const juce::File& png, const juce::File& plugin);

// Reads both files, draws them and writes the PNG (through a temporary file); throws
// RenderError on failure. Empty titles fall back to the file names.
void writeComparisonPicture(const juce::File& png, const juce::File& before,
                            const juce::File& after, const juce::String& beforeTitle,
                            const juce::String& afterTitle);
} // namespace oxbloom::render
