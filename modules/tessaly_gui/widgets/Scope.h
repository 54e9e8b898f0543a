// A waveform display with three small knobs beside it: samples per block, buffer size and
// repaint rate of the display.
#pragma once

namespace tessaly_gui
{

class Scope : public juce::Component
{
public:
    // Knob ranges: samples per block 1–1024 (256), buffer size 32–4096 (1024), repaint rate
    // 0–120 Hz (60, 0 stops repainting); each knob applies its value as it changes.
    explicit Scope(int numChannels = 1);

    juce::AudioVisualiserComponent& getVisualiser() { return *visualiser; }
    juce::Slider& getSamplesPerBlockSlider() { return samplesPerBlockSlider; }
    juce::Slider& getBufferSizeSlider() { return bufferSizeSlider; }
    juce::Slider& getRefreshRateSlider() { return refreshRateSlider; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void samplesPerBlockChanged();
    void bufferSizeChanged();
    void refreshRateChanged();

    std::unique_ptr<juce::AudioVisualiserComponent> visualiser;
    juce::Slider samplesPerBlockSlider;
    juce::Slider bufferSizeSlider;
    juce::Slider refreshRateSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Scope)
};

} // namespace tessaly_gui
