/*
 * Paints a film-strip frame, or the framework's slider when there is no valid strip. The shadow
 * effect follows that choice: paint attaches it on the fallback path and setImage removes it.
 */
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
    // The base class outlives these members and keeps pointers to both, so they are detached
    // first.
    setComponentEffect(nullptr);
    setLookAndFeel(nullptr);
}

void Fader::setImage(juce::Image newFilmStrip, int newNumFrames)
{
    filmStrip = FilmStrip(newFilmStrip, newNumFrames);

    // The shadow belongs to the drawn fallback only.
    if (filmStrip.getImage().isValid())
        setComponentEffect(nullptr);

    repaint();
}

void Fader::paint(juce::Graphics& g)
{
    if (filmStrip.getImage().isNull())
    {
        // Without this check each fallback paint would request another, without end.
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
    filmStrip.drawFrame(g, proportion, { (int)(getWidth() * 0.05), 0, side, side });
}

void Fader::resized()
{
    juce::Slider::resized();
}

} // namespace tessaly_gui
