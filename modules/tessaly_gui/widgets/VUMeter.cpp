/*
 * Paints a needle meter from pictures, with an invisible slider as its only store of the level. A
 * new slider value repaints the slider, and because that is see-through and covers the whole
 * meter, the meter's own paint runs beneath it and picks the needle frame for the new level.
 * Screen readers take the same value through a handler that reads the slider on request. Until
 * setImages has supplied all three pictures, a message is painted as well.
 */
namespace tessaly_gui
{

namespace
{
// The meter for screen readers: a level they read when asked (it sends no change events, as it
// changes 50 times a second), in decibels to one decimal.
class MeterAccessibility : public juce::AccessibilityHandler
{
public:
    MeterAccessibility(juce::Component& meter, juce::Slider& level)
        : juce::AccessibilityHandler(meter, juce::AccessibilityRole::progressBar,
                                     juce::AccessibilityActions{},
                                     { std::make_unique<Level>(level) })
    {
    }

private:
    // Holds a reference to the meter's slider, so it must not be asked for a value once the meter
    // is gone.
    class Level : public juce::AccessibilityValueInterface
    {
    public:
        explicit Level(juce::Slider& levelToRead)
            : level(levelToRead)
        {
        }

        bool isReadOnly() const override { return true; }
        double getCurrentValue() const override { return level.getValue(); }
        void setValue(double) override {}

        juce::String getCurrentValueAsString() const override
        {
            // One decimal matches the slider's 0.1 grid: 0 reads as "0.0 dB".
            return juce::String(level.getValue(), 1) + " dB";
        }

        void setValueAsString(const juce::String&) override {}

        AccessibleValueRange getRange() const override
        {
            // Taken from the slider, so a change to its range or step reaches screen readers too.
            return { { level.getMinimum(), level.getMaximum() }, level.getInterval() };
        }

    private:
        juce::Slider& level;
    };
};
} // namespace

VUMeter::VUMeter()
{
    // A display only: clicks reach neither the meter nor its slider.
    setInterceptsMouseClicks(false, false);

    meterSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    meterSlider.setTextBoxStyle(juce::Slider::TextBoxLeft, true, 1, 1);
    meterSlider.setRange(-20.0, 3.0, 0.1);
    // A skew above 1 gives the top of the range more travel: the proportion is ((dB + 20) / 23) ^
    // 1.85, so −10 dB lies at about 0.21, 0 dB at about 0.77 and +3 dB at 1.
    meterSlider.setSkewFactor(1.85, false);

    const juce::Colour transparent(0x00000000);
    // The slider is a visible child drawn over the pictures, so its parts are made transparent
    // rather than the slider hidden: a hidden component's repaints are ignored, and the needle
    // would stop following the level.
    meterSlider.setColour(juce::Slider::textBoxOutlineColourId, transparent);
    meterSlider.setColour(juce::Slider::backgroundColourId, transparent);
    meterSlider.setColour(juce::Slider::rotarySliderOutlineColourId, transparent);
    meterSlider.setColour(juce::Slider::textBoxTextColourId, transparent);
    meterSlider.setColour(juce::Slider::trackColourId, transparent);
    meterSlider.setColour(juce::Slider::rotarySliderFillColourId, transparent);
    meterSlider.setColour(juce::Slider::thumbColourId, transparent);

    // The slider only holds the level: screen readers see the meter instead.
    meterSlider.setAccessible(false);
    addAndMakeVisible(meterSlider);
}

void VUMeter::setImages(juce::Image newNeedleStrip, juce::Image newOverlayImage,
                        juce::Image newBackingImage)
{
    needleStrip = FilmStrip(newNeedleStrip, needleFrames);
    overlayImage = newOverlayImage;
    backingImage = newBackingImage;
    repaint();
}

void VUMeter::paint(juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();

    // One missing picture is enough for the message; those that are present are still drawn over
    // it.
    if (needleStrip.getImage().isNull() || overlayImage.isNull() || backingImage.isNull())
    {
        g.setColour(juce::Colour(0xFFF5F5F5));
        g.setFont(12.0f);
        g.drawText("You didn't set the images.", getLocalBounds().toFloat(),
                   juce::Justification::centred, true);
    }

    if (backingImage.isValid())
    {
        // Painting runs from back to front: backing, scale, needle. At 300 by 200 the backing is
        // 204 wide at x = 48, and starts at y = 18.6 + 10 = 28.6.
        const auto backingWidth = (float)(width * 0.68);
        const juce::Rectangle<float> area(((float)width - backingWidth) * 0.5f,
                                          (float)(height * 0.093 + 10), backingWidth,
                                          (float)(height * 0.68));
        g.drawImage(backingImage, area, juce::RectanglePlacement::stretchToFit);
    }

    if (overlayImage.isValid())
    {
        // Centred like the backing and shifted by the same 10 px, so the scale stays in place over
        // it: at 300 by 200 it is 180 wide at x = 60, y = 50.
        const auto overlayWidth = (float)(width * 0.6);
        const juce::Rectangle<float> area(((float)width - overlayWidth) * 0.5f,
                                          (float)(height * 0.2 + 10), overlayWidth,
                                          (float)(height * 0.36));
        g.drawImage(overlayImage, area, juce::RectanglePlacement::stretchToFit);
    }

    // The needle frame starts 10 px down at full height, so its lowest 10 rows are clipped.
    const auto proportion = (float)meterSlider.valueToProportionOfLength(meterSlider.getValue());
    needleStrip.drawFrame(g, proportion, { 0, 10, width, height });
}

void VUMeter::resized()
{
    // Must cover the whole meter, since the slider's repaints are what redraw the needle.
    meterSlider.setBounds(0, 0, getWidth(), getHeight());
}

std::unique_ptr<juce::AccessibilityHandler> VUMeter::createAccessibilityHandler()
{
    return std::make_unique<MeterAccessibility>(*this, meterSlider);
}

} // namespace tessaly_gui
