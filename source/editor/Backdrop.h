// What the editor shows behind its controls: black, the background picture in its place and the
// header. None of it changes between repaints, so it is drawn once for the window's size and scale
// and kept as that image; repaints copy from it. The full-size pictures it is drawn from stay only
// in the picture cache, which lets them go a few seconds after they were last drawn.
#pragma once

#include "editor/Header.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace oxbloom
{
class Backdrop : public juce::Component
{
public:
    Backdrop();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    Header header;
};
} // namespace oxbloom
