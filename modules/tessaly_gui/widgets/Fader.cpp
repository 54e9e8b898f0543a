namespace tessaly_gui
{

Fader::Fader()
    : juce::Slider(LinearVertical, TextBoxBelow)
{
    dropShadow.setShadowProperties(
        juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 8, { 0, 2 }));
    setLookAndFeel(&lookAndFeel);
}

Fader::~Fader()
{
    setComponentEffect(nullptr);
    setLookAndFeel(nullptr);
}

void Fader::setImage(juce::Image newFilmStrip, int newNumFrames)
{
    filmStrip = newFilmStrip;
    numFrames = juce::jmax(0, newNumFrames);
    frameWidth = filmStrip.isNull() ? 0 : filmStrip.getWidth();
    frameHeight = (filmStrip.isNull() || numFrames == 0) ? 0 : filmStrip.getHeight() / numFrames;

    // The shadow belongs to the drawn fallback only.
    if (filmStrip.isValid())
        setComponentEffect(nullptr);

    repaint();
}

void Fader::paint(juce::Graphics& g)
{
    if (filmStrip.isNull())
    {
        if (getComponentEffect() != &dropShadow)
        {
            setComponentEffect(&dropShadow);
            repaint();
        }

        juce::Slider::paint(g);
        return;
    }

    const auto proportion = (float)valueToProportionOfLength(getValue());
    const auto side = (int)(getWidth() * 0.9);
    drawFilmStripFrame(g, filmStrip, frameIndexFor(numFrames, proportion), frameWidth, frameHeight,
                       { (int)(getWidth() * 0.05), 0, side, side });
}

void Fader::resized()
{
    juce::Slider::resized();
}

} // namespace tessaly_gui
