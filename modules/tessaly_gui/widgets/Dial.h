// A rotary slider that paints one frame of a film strip in a square across its width, and the
// framework's drawn knob when it has no strip.
#pragma once

namespace tessaly_gui
{

class Dial : public juce::Slider
{
public:
    // Built as a rotary (horizontal and vertical drag) slider with its caption box below,
    // drawn by its own CustomDialLabel.
    Dial();
    ~Dial() override;

    // Shares the strip's pixels; frames are counted from the top, numFrames of them.
    void setImage(juce::Image newFilmStrip, int newNumFrames);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    CustomDialLabel customDialLabel;
    FilmStrip filmStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Dial)
};

} // namespace tessaly_gui
