// Where every part of the editor goes, as fixed fractions of the window's width and height,
// truncated to whole pixels.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace oxbloom
{
struct EditorLayout
{
    juce::Rectangle<int> header;
    juce::Rectangle<int> descriptionLabel; // between the logo and the preset bar
    juce::Rectangle<int> presetBar;        // the right of the header
    float descriptionFontHeight = 0.0f;
    std::array<juce::Rectangle<int>, 2> gainFaders;
    int gainTextBoxWidth = 0;
    std::array<juce::Rectangle<int>, 4> effectDials;
    int effectTextBoxWidth = 0;
    std::array<juce::Rectangle<int>, 3> toggleButtons;
    juce::Rectangle<int> vuMeter;
    juce::Rectangle<int> qualitySwitch; // centred under the meter, as a meter's range switch
    juce::Rectangle<int> mixDial;       // beside the meter, on the way to Output
    int mixTextBoxWidth = 0;
    juce::Rectangle<float> background;
};

EditorLayout computeEditorLayout(int width, int height);
} // namespace oxbloom
