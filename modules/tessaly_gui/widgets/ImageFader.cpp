/*
 * Shows the slider's value as a strip frame and lets keys and screen readers change it. Both
 * routes end in setValueAsOneEdit, which clamps and snaps the target, drops changes too small to
 * matter and wraps the rest in a drag start and end. A listener such as a parameter attachment
 * thus sees the same sequence as for a mouse drag.
 */
namespace tessaly_gui
{

namespace
{
// What a screen reader sees of a fader: a slider whose value text is the owner's text for the
// value (textFromValueFunction and suffix), stepped as the keys step it, each change one edit.
class FaderAccessibility : public juce::AccessibilityHandler
{
public:
    explicit FaderAccessibility(ImageFader& faderToDescribe)
        : juce::AccessibilityHandler(faderToDescribe, juce::AccessibilityRole::slider,
                                     juce::AccessibilityActions{},
                                     { std::make_unique<FaderValue>(faderToDescribe) })
    {
    }

private:
    class FaderValue : public juce::AccessibilityValueInterface
    {
    public:
        explicit FaderValue(ImageFader& faderToRead)
            : fader(faderToRead)
        {
        }

        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override { return fader.getValue(); }
        void setValue(double newValue) override { fader.setValueAsOneEdit(newValue); }

        juce::String getCurrentValueAsString() const override
        {
            return fader.getTextFromValue(fader.getValue());
        }

        void setValueAsString(const juce::String& newValue) override
        {
            // The text is parsed by the slider's own conversion, and a number outside the range is
            // clamped by the edit.
            fader.setValueAsOneEdit(fader.getValueFromText(newValue));
        }

        AccessibleValueRange getRange() const override
        {
            return { { fader.getMinimum(), fader.getMaximum() }, fader.getKeyStep() };
        }

    private:
        ImageFader& fader;
    };
};
} // namespace

ImageFader::ImageFader()
{
    // Every drawn part of the framework slider is hidden; only the caption stays visible.
    setColour(textBoxOutlineColourId, juce::Colour(0x00000000));
    setColour(backgroundColourId, juce::Colour(0x00000000));
    setColour(rotarySliderOutlineColourId, juce::Colour(0x00000000));
    setColour(textBoxTextColourId, juce::Colour(0x80F5F5F5));
    setColour(trackColourId, juce::Colour(0x00000000));
    setColour(rotarySliderFillColourId, juce::Colour(0x00000000));
    setColour(thumbColourId, juce::Colour(0x00000000));

    if (&getLookAndFeel() != &customDialLabel)
        setLookAndFeel(&customDialLabel);
}

ImageFader::~ImageFader()
{
    // The look is a member and is destroyed before the Slider base that points to it, so it must
    // be detached here.
    setLookAndFeel(nullptr);
}

void ImageFader::setImage(juce::Image newFilmStrip)
{
    filmStrip = FilmStrip(newFilmStrip, framesPerStrip);
    repaint();
}

double ImageFader::getKeyStep() const
{
    // For -60 to 6 with an interval of 0.1 the step is 66 / 100 = 0.66. From -60 that aims at
    // -59.34, which setValueAsOneEdit snaps to -59.3. A continuous range has interval 0 and simply
    // uses the hundredth.
    return juce::jmax(getInterval(), getRange().getLength() / 100.0);
}

double ImageFader::getBigKeyStep() const
{
    // On a coarse range a tenth can be less than one step: 0 to 3 in steps of 1 gives 0.3, so the
    // key step of 1 is used.
    return juce::jmax(getKeyStep(), getRange().getLength() / 10.0);
}

void ImageFader::setValueAsOneEdit(double newValue)
{
    const auto range = getRange();
    const auto interval = getInterval();
    // Steps are counted from the range's start, and the result is clipped again because rounding
    // can overshoot. With 0 to 10 in steps of 4, 10 is 2.5 steps, rounds to 3 and gives 12, which
    // is cut back to 10.
    auto target = range.clipValue(newValue);
    if (interval > 0.0)
        target = range.clipValue(range.getStart()
                                 + interval * std::round((target - range.getStart()) / interval));

    // Within half a step counts as where it is: the range may snap in single precision.
    const auto tolerance = interval > 0.0 ? 0.5 * interval : 1e-9 * range.getLength();
    // A step past the end stops here too: at a maximum of 6, a target of 6.66 has been clipped to
    // 6, a difference of 0.
    if (std::abs(target - getValue()) < tolerance)
        return;

    // The drag start is sent here and the drag end when this object goes out of scope. The value
    // is sent synchronously so that listeners get it between the two.
    const ScopedDragNotification edit(*this);
    setValue(target, juce::sendNotificationSync);
}

bool ImageFader::keyPressed(const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto code = key.getKeyCode();
    const auto value = getValue();
    double target = 0.0;

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        target = value + getKeyStep();
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        target = value - getKeyStep();
    else if (code == juce::KeyPress::pageUpKey)
        target = value + getBigKeyStep();
    else if (code == juce::KeyPress::pageDownKey)
        target = value - getBigKeyStep();
    else if (code == juce::KeyPress::homeKey)
        target = getMinimum();
    else if (code == juce::KeyPress::endKey)
        target = getMaximum();
    else
        return false;

    // The target may lie beyond the range, as the edit clamps it. The key is reported as used even
    // when the value cannot move, so at the end of the range it does not pass to the parent.
    setValueAsOneEdit(target);
    return true;
}

void ImageFader::paint(juce::Graphics& g)
{
    if (filmStrip.getImage().isNull() || filmStrip.getNumFrames() == 0)
    {
        g.setColour(juce::Colour(0xFFF5F5F5));
        g.setFont(12.0f);
        g.drawText("No image or num frames.", getLocalBounds().toFloat(),
                   juce::Justification::centred, true);
        return;
    }

    const auto proportion = (float)valueToProportionOfLength(getValue());
    filmStrip.drawFrame(g, proportion, getLocalBounds());
}

void ImageFader::resized()
{
    juce::Slider::resized();
}

std::unique_ptr<juce::AccessibilityHandler> ImageFader::createAccessibilityHandler()
{
    return std::make_unique<FaderAccessibility>(*this);
}

} // namespace tessaly_gui
