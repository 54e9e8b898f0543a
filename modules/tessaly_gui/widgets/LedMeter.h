// A film-strip meter without layers: one frame of an LED bar strip, chosen from a hidden
// slider's position, stretched over the whole component.
#pragma once

namespace tessaly_gui
{

class LedMeter : public juce::Component
{
public:
    // The slider holds the level in dB, −60 to +6 on a 0.1 grid; a display only, so the meter
    // takes no clicks. Without setImage nothing is drawn.
    LedMeter();

    // Shares the strip's pixels; frames are counted from the top, numFrames of them.
    void setImage(juce::Image newFilmStrip, int newNumFrames);

    juce::Slider& getMeterSlider() { return meterSlider; }

    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    FilmStrip filmStrip;
    juce::Slider meterSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LedMeter)
};

} // namespace tessaly_gui
