/*
 * Joins a waveform display to three knobs that set how it gathers and repaints samples. The
 * constructor sets up each knob from a table row and runs its handler once, so the display starts
 * out matching the knobs. From then on the same handler runs at each value change.
 */
namespace tessaly_gui
{

Scope::Scope(int numChannels)
    : visualiser(std::make_unique<juce::AudioVisualiserComponent>(numChannels))
{
    addAndMakeVisible(*visualiser);

    struct KnobSetting
    {
        juce::Slider& slider;
        double minimum, maximum, initial;
        std::function<void()> apply;
    };

    const KnobSetting knobs[] = {
        { samplesPerBlockSlider, 1.0, 1024.0, 256.0, [this] { samplesPerBlockChanged(); } },
        { bufferSizeSlider, 32.0, 4096.0, 1024.0, [this] { bufferSizeChanged(); } },
        { refreshRateSlider, 0.0, 120.0, 60.0, [this] { refreshRateChanged(); } },
    };

    for (const auto& knob : knobs)
    {
        knob.slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
        knob.slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        knob.slider.setRange(knob.minimum, knob.maximum, 1.0);
        // The range must come first, since a slider clamps its value: under the default range of 0
        // to 10, 256 would become 10.
        knob.slider.setValue(knob.initial, juce::dontSendNotification);
        // The slider keeps its own copy of the handler, which captures only `this`, so the local
        // table can go.
        knob.slider.onValueChange = knob.apply;
        knob.apply();
        addAndMakeVisible(knob.slider);
    }
}

void Scope::samplesPerBlockChanged()
{
    visualiser->setSamplesPerBlock((int)samplesPerBlockSlider.getValue());
}

void Scope::bufferSizeChanged()
{
    visualiser->setBufferSize((int)bufferSizeSlider.getValue());
}

void Scope::refreshRateChanged()
{
    // Below 1 Hz the display stops repainting; otherwise every 1000 / rate ms.
    visualiser->setRepaintRate((int)refreshRateSlider.getValue());
}

void Scope::paint(juce::Graphics&) {}

void Scope::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    visualiser->setBounds(0, 0, (int)(width * 0.75), height);

    const auto side = (int)(height * 0.33);
    // The knobs overlap the display's right edge by 4% of the width: at 400 by 200 the display
    // ends at 300, and the knobs start at x = 284, 66 px square, at y = 0, 66 and 132.
    const auto x = (int)(visualiser->getRight() - width * 0.04);
    const auto y0 = visualiser->getY();
    const auto y1 = (int)(y0 + height * 0.33);
    const auto y2 = (int)(y1 + height * 0.33);

    samplesPerBlockSlider.setBounds(x, y0, side, side);
    bufferSizeSlider.setBounds(x, y1, side, side);
    refreshRateSlider.setBounds(x, y2, side, side);
}

} // namespace tessaly_gui
