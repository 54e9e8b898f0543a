/*
 * Draws a column of decibel marks whose heights come from the child slider, so the scale and the
 * level share one mapping.
 */
namespace tessaly_gui
{

Meter::Meter()
    : meterSlider(juce::Slider::LinearVertical, juce::Slider::NoTextBox)
{
    setInterceptsMouseClicks(false, false);
    meterSlider.setRange(-24.0, 0.0, 0.1);
    meterSlider.setLookAndFeel(&lookAndFeel);
    addAndMakeVisible(meterSlider);
}

Meter::~Meter()
{
    // The slider holds only a pointer to the look, so it lets go before either member is
    // destroyed.
    meterSlider.setLookAndFeel(nullptr);
}

void Meter::paint(juce::Graphics& g)
{
    const auto width = getWidth();
    // One mark every 3 dB with both ends counted: (0 + 24) / 3 + 1 = 9, from 0 down to −24.
    const auto count = (int)((meterSlider.getMaximum() - meterSlider.getMinimum()) / 3.0 + 1.0);

    g.setColour(juce::Colour(scaleColour));
    g.setFont((float)(width * 0.25));

    const auto isLinear = meterSlider.isHorizontal() || meterSlider.isVertical();

    for (int i = 0; i < count; ++i)
    {
        const auto decibels = -3.0 * i;
        // The slider starts at the meter's top edge, so its y positions fit the meter unchanged.
        const auto y = isLinear ? meterSlider.getPositionOfValue(decibels) : 0.0f;

        g.drawLine((float)(width * 0.5), y, (float)(width * 0.6), y, 1.0f);
        g.drawText(
            juce::String((int)std::abs(decibels)),
            juce::Rectangle<int>((int)(width * 0.6), (int)(y - 6.0f), (int)(width * 0.4), 12),
            juce::Justification::centred, true);
    }
}

void Meter::resized()
{
    meterSlider.setBounds(0, 0, (int)(getWidth() * 0.5), getHeight());
}

} // namespace tessaly_gui
