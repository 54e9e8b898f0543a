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
    filmStrip = newFilmStrip;
    numFrames = juce::jmax(0, newNumFrames);
    frameWidth = filmStrip.isNull() ? 0 : filmStrip.getWidth();
    frameHeight = (filmStrip.isNull() || numFrames == 0) ? 0 : filmStrip.getHeight() / numFrames;
    repaint();
}

void LedMeter::paint(juce::Graphics& g)
{
    if (filmStrip.isNull())
        return;

    const auto proportion = (float)meterSlider.valueToProportionOfLength(meterSlider.getValue());
    drawFilmStripFrame(g, filmStrip, frameIndexFor(numFrames, proportion), frameWidth, frameHeight,
                       getLocalBounds());
}

void LedMeter::resized()
{
    meterSlider.setBounds(0, 0, getWidth(), getHeight());
}

} // namespace tessaly_gui
