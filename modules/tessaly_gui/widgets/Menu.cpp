namespace tessaly_gui
{

Menu::Menu(const juce::String& name)
    : juce::ComboBox(name)
{
    setLookAndFeel(&lookAndFeel);
    restingColour = findColour(backgroundColourId);
    textBoxColours = { findColour(textColourId), findColour(juce::TextEditor::highlightColourId) };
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

void Menu::colourChanged()
{
    // A combo box rebuilds its text box on every colour change. The hover highlight changes only
    // the background, and rebuilding the box under the pointer would lose the matching mouseExit
    // (the menu would stay lit), so only a change of the colours the box copies rebuilds it.
    const std::pair<juce::Colour, juce::Colour> current{
        findColour(textColourId), findColour(juce::TextEditor::highlightColourId)
    };

    if (current == textBoxColours)
    {
        repaint();
        return;
    }

    textBoxColours = current;
    juce::ComboBox::colourChanged();
}

} // namespace tessaly_gui
