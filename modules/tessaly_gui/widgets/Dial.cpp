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
    filmStrip = newFilmStrip;
    numFrames = newNumFrames;
    repaint();
}

void Dial::paint(juce::Graphics& g)
{
    if (filmStrip.isNull())
    {
        frameWidth = 0;
        frameHeight = 0;
        juce::Slider::paint(g);
        return;
    }

    if (numFrames <= 0)
    {
        juce::Slider::paint(g);
        return;
    }

    frameHeight = filmStrip.getHeight() / numFrames;
    frameWidth = filmStrip.getWidth();

    const auto proportion = (float)valueToProportionOfLength(getValue());
    const auto side = (int)(getWidth() * 0.9);
    drawFilmStripFrame(g, filmStrip, frameIndexFor(numFrames, proportion), frameWidth, frameHeight,
                       { (int)(getWidth() * 0.05), 0, side, side });
}

void Dial::resized()
{
    juce::Slider::resized();
}

} // namespace tessaly_gui
