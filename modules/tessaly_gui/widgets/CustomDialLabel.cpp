/*
 * Draws the text, outline and background of a slider's value box. The text is worked out afresh on
 * each paint from the parent slider's pointer state, so nothing is stored in the label itself.
 */
namespace tessaly_gui
{

namespace
{
juce::String valueBoxTextFor(const juce::Label& label, int showDecimals)
{
    // A label that does not sit directly in a slider gets an empty text.
    auto* slider = dynamic_cast<juce::Slider*>(label.getParentComponent());

    if (slider == nullptr)
        return {};

    // Both tests leave out child components, so a pointer over the value box itself does not
    // count.
    if (!(slider->isMouseOver() || slider->isMouseButtonDown()))
        return slider->getName();

    const auto value = slider->getValue();
    const auto number = showDecimals == 0 ? juce::String((int)value) : juce::String((float)value);
    return number + slider->getTextValueSuffix();
}
} // namespace

void CustomDialLabel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.fillAll(label.findColour(juce::Label::backgroundColourId));

    // Every box this look draws opens its editor on a single click, even one made read-only.
    label.setEditable(true, false, false);

    if (!label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const juce::Font font("Helvetica", "Bold", (float)(label.getWidth() * 0.12));

        g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha));
        g.setFont(font);

        const auto textArea = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
        // A box 100 wide has a font 12 high, so a text area 30 high takes 30 / 12 = 2 lines; a
        // very low one still gets one.
        const auto maxLines = juce::jmax(1, (int)((float)textArea.getHeight() / font.getHeight()));

        g.drawFittedText(valueBoxTextFor(label, showDecimals), textArea,
                         label.getJustificationType(), maxLines, label.getMinimumHorizontalScale());

        g.setColour(label.findColour(juce::Label::outlineColourId).withMultipliedAlpha(alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour(label.findColour(juce::Label::outlineColourId));
    }

    g.drawRect(label.getLocalBounds());
}

} // namespace tessaly_gui
