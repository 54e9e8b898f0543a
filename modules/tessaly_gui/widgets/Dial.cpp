namespace tessaly_gui
{

Dial::Dial()
    : juce::Slider(RotaryHorizontalVerticalDrag, TextBoxBelow)
{
    setLookAndFeel(&customDialLabel);
}

Dial::~Dial()
{
    setLookAndFeel(nullptr);
}

void Dial::setImage(juce::Image newFilmStrip, int newNumFrames)
{
    filmStrip = FilmStrip(newFilmStrip, newNumFrames);
    repaint();
}

void Dial::paint(juce::Graphics& g)
{
    // Without a strip or frames the framework draws its knob. A strip shorter than its frame
    // count draws nothing.
    if (filmStrip.getImage().isNull() || filmStrip.getNumFrames() == 0)
    {
        juce::Slider::paint(g);
        return;
    }

    const auto proportion = (float)valueToProportionOfLength(getValue());
    const auto side = (int)(getWidth() * 0.9);
    filmStrip.drawFrame(g, proportion, { (int)(getWidth() * 0.05), 0, side, side });
}

void Dial::resized()
{
    juce::Slider::resized();
}

} // namespace tessaly_gui
