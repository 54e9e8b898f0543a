// Opens a hosted plug-in's editor as a real X window, keeps audio running through the plug-in
// while it is shown, and captures the window's pixels with the X server's own tools.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace oxbloom::host
{
// The plug-in's noise and meter depend on how much audio it has processed, so the capture
// follows a fixed number of blocks rather than a time: every run shows the same picture, however
// fast the machine or build.
constexpr int screenshotAudioBlocks = 94;

struct ScreenshotOptions
{
    juce::File output;       // PNG to write
    float inputLevel = 0.0f; // amplitude of the signal processed while the editor is open
    int audioBlocks = screenshotAudioBlocks; // blocks processed before the capture
    int settleMilliseconds = 1500;           // least time the editor runs before the capture
};

// Runs the message loop until the capture is done. Returns false and sets error on failure.
bool captureEditor(juce::AudioPluginInstance& instance, const ScreenshotOptions& options,
                   juce::String& error);
} // namespace oxbloom::host
