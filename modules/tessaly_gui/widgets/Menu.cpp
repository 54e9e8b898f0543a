namespace tessaly_gui
{

Menu::Menu(const juce::String& name)
    : juce::ComboBox(name)
{
    setLookAndFeel(&lookAndFeel);
    restingColour = findColour(backgroundColourId);
}

Menu::~Menu()
{
    setLookAndFeel(nullptr);
}

void Menu::setRestingColour(juce::Colour colour)
{
    restingColour = colour;
    setColour(backgroundColourId, restingColour);
    repaint();
}

void Menu::mouseEnter(const juce::MouseEvent&)
{
    setColour(backgroundColourId, juce::Colour(0x0DF5F5F5));
    repaint();
}

void Menu::mouseExit(const juce::MouseEvent&)
{
    setColour(backgroundColourId, restingColour);
    repaint();
}

} // namespace tessaly_gui
