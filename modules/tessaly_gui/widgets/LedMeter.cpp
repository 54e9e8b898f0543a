/*
 * Uses a slider as the store for the level: whoever holds it sets the value, and paint turns its
 * position into a strip frame.
 */
namespace tessaly_gui
{

LedMeter::LedMeter()
    : meterSlider(juce::Slider::LinearVertical, juce::Slider::NoTextBox)
{
    setInterceptsMouseClicks(false, false);
    meterSlider.setRange(-60.0, 6.0, 0.1);

    for (auto id : { juce::Slider::backgroundColourId, juce::Slider::trackColourId,
                     juce::Slider::thumbColourId })
        meterSlider.setColour(id, juce::Colour(0x00000000));

    addAndMakeVisible(meterSlider);
}

void LedMeter::setImage(juce::Image newFilmStrip, int newNumFrames)
{
    filmStrip = FilmStrip(newFilmStrip, newNumFrames);
    repaint();
}

void LedMeter::paint(juce::Graphics& g)
{
    // With 64 frames, 0 dB lies at 60 / 66 = 0.909 and shows frame 57.
    const auto proportion = (float)meterSlider.valueToProportionOfLength(meterSlider.getValue());
    filmStrip.drawFrame(g, proportion, getLocalBounds());
}

void LedMeter::resized()
{
    // A new value repaints the slider's area, and with it the strip behind, so the slider must
    // cover the whole meter.
    meterSlider.setBounds(0, 0, getWidth(), getHeight());
}

} // namespace tessaly_gui
