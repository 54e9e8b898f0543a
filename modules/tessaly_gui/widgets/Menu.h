// A combo box that lights up faintly while the pointer is over it and returns to its resting
// background colour when the pointer leaves.
#pragma once

namespace tessaly_gui
{

class Menu : public juce::ComboBox
{
public:
    // The resting colour starts as the dark look's combo box background.
    explicit Menu(const juce::String& name = {});
    ~Menu() override;

    // Makes `colour` the resting background and shows it now.
    void setRestingColour(juce::Colour colour);
    juce::Colour getRestingColour() const { return restingColour; }

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void colourChanged() override;

private:
    juce::LookAndFeel_V4 lookAndFeel{ juce::LookAndFeel_V4::getDarkColourScheme() };
    juce::Colour restingColour;
    std::pair<juce::Colour, juce::Colour> textBoxColours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Menu)
};

} // namespace tessaly_gui
