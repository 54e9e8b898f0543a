/*
 * Switches a button between two looks it owns by changing which one the component points to.
 */
namespace tessaly_gui
{

TextButton::TextButton(const juce::String& buttonText)
    : juce::TextButton(buttonText)
    , restingLook(juce::LookAndFeel_V4::getDarkColourScheme())
    , accentLook(juce::LookAndFeel_V4::getDarkColourScheme())
{
    accentLook.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFFC8842E));
    accentLook.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFFE9A64A));
    accentLook.setColour(juce::TextButton::textColourOffId, juce::Colour(0xFF1A1410));
    accentLook.setColour(juce::TextButton::textColourOnId, juce::Colour(0xFF1A1410));
    setLookAndFeel(&restingLook);
}

TextButton::~TextButton()
{
    // The looks are destroyed before the base button, which must not be left pointing at one.
    setLookAndFeel(nullptr);
}

void TextButton::setAccented(bool shouldBeAccented)
{
    // The look in use is the only record of the state: isAccented compares its address with the
    // accent look's.
    setLookAndFeel(shouldBeAccented ? &accentLook : &restingLook);
}

void TextButton::paint(juce::Graphics& g)
{
    juce::TextButton::paint(g);
}

void TextButton::resized() {}

} // namespace tessaly_gui
