// The editor's window size: a default that suits the primary display, a fixed 3:2 aspect ratio,
// resize limits, and the size stored in the processor so the window reopens where it was left.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace oxbloom
{
struct EditorSizeRules
{
    float defaultWidth = 0.0f;
    float defaultHeight = 0.0f;
    int minimumWidth = 0;
    int minimumHeight = 0;
    int maximumWidth = 0;
    int maximumHeight = 0;
};

// Default size and limits for a primary display whose user area is `displayWidth` pixels wide:
// wider displays get a smaller share of their width.
EditorSizeRules editorSizeRulesFor(float displayWidth, double aspectRatio, double sizeFactor);

// Sizes the editor from the saved size (or the display's default when savedWidth is 0), makes
// it resizable at a fixed aspect ratio, and sets limits derived from the default size.
void setEditorSize(float savedWidth, float savedHeight, juce::AudioProcessorEditor& editor,
                   double aspectRatio, double sizeFactor);
} // namespace oxbloom
