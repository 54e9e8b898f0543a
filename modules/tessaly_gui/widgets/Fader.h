// A film-strip slider drawn in a square across its width; without a strip it falls back to the
// framework's drawn slider under a soft drop shadow.
#pragma once

namespace tessaly_gui
{

class Fader : public juce::Slider
{
public:
    // Built as a vertical linear slider with its value box below; the drop shadow is black at
    // 60 % alpha, radius 8, offset 2 px down.
    Fader();
    ~Fader() override;

    // Shares the strip's pixels; frames are counted from the top, numFrames of them.
    void setImage(juce::Image newFilmStrip, int newNumFrames);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::LookAndFeel_V4 lookAndFeel;
    juce::DropShadowEffect dropShadow;
    FilmStrip filmStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Fader)
};

} // namespace tessaly_gui
