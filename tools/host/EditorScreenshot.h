// Opens a hosted plug-in's editor as a real X window, keeps audio running through the plug-in
// while it is shown, and captures the window's pixels with the X server's own tools.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace oxbloom::host
{
struct ScreenshotOptions
{
    juce::File output;             // PNG to write
    float inputLevel = 0.0f;       // amplitude of the signal processed while the editor is open
    int settleMilliseconds = 1500; // how long the editor runs before the capture
};

// Runs the message loop until the capture is done. Returns false and sets error on failure.
bool captureEditor(juce::AudioPluginInstance& instance, const ScreenshotOptions& options,
                   juce::String& error);
} // namespace oxbloom::host
