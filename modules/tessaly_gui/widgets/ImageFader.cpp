namespace tessaly_gui
{

ImageFader::ImageFader()
{
    // Every drawn part of the framework slider is hidden; only the caption stays visible.
    setColour(textBoxOutlineColourId, juce::Colour(0x00000000));
    setColour(backgroundColourId, juce::Colour(0x00000000));
    setColour(rotarySliderOutlineColourId, juce::Colour(0x00000000));
    setColour(textBoxTextColourId, juce::Colour(0x80F5F5F5));
    setColour(trackColourId, juce::Colour(0x00000000));
    setColour(rotarySliderFillColourId, juce::Colour(0x00000000));
    setColour(thumbColourId, juce::Colour(0x00000000));

    if (&getLookAndFeel() != &customDialLabel)
        setLookAndFeel(&customDialLabel);
}

ImageFader::~ImageFader()
{
    setLookAndFeel(nullptr);
}

void ImageFader::setImage(juce::Image newFilmStrip)
{
    filmStrip = FilmStrip(newFilmStrip, framesPerStrip);
    repaint();
}

void ImageFader::paint(juce::Graphics& g)
{
    if (filmStrip.getImage().isNull() || filmStrip.getNumFrames() == 0)
    {
        g.setColour(juce::Colour(0xFFF5F5F5));
        g.setFont(12.0f);
        g.drawText("No image or num frames.", getLocalBounds().toFloat(),
                   juce::Justification::centred, true);
        return;
    }

    const auto proportion = (float)valueToProportionOfLength(getValue());
    filmStrip.drawFrame(g, proportion, getLocalBounds());
}

void ImageFader::resized()
{
    juce::Slider::resized();
}

} // namespace tessaly_gui
