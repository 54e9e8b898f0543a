// The strip across the top of the editor: the maker's logo and a faint rule beneath it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oxbloom
{
class Header : public juce::Component
{
public:
    void paint(juce::Graphics& g) override;
    void resized() override;
};
} // namespace oxbloom
