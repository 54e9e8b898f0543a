/*
 * Turns audio into PNG pictures. The two write functions check the extension, gather panels of
 * audio, title and rate, pass them to a draw function that returns an image, and save it through
 * writePng. Layout cuts strips off a rectangle that shrinks with each cut, so the order of the
 * cuts decides what sits where. Both pictures share drawSpectrogram, which writes its frequency
 * labels to the left of the area it is given, so callers must first cut axisWidth pixels off that
 * side.
 */
#include "DemoPicture.h"

#include "AudioFiles.h"
#include "DemoSignal.h"
#include "OutputFile.h"
#include "PluginHost.h"
#include "Presets.h"
#include "RenderError.h"
#include "Renderer.h"
#include "Spectrum.h"

#include <cmath>

namespace oxbloom::render
{
namespace
{
constexpr int margin = 24;
constexpr int gap = 32;
constexpr int titleHeight = 64;
constexpr int waveformHeight = 170;
constexpr int spacing = 18;
constexpr int axisWidth = 48;
constexpr int axisHeight = 28;
// At 48 kHz this puts the bins 48000 / 4096 = 11.7 Hz apart.
constexpr int spectrumFftOrder =
    12; // 4096 samples: fine frequency detail at the bottom of the range
constexpr int gridColumns = 4;
constexpr int gridTitleHeight = 48;
constexpr int gridCellHeight = 250;

// The heading in drawPresetGrid spells this range out as text, so the two have to change together.
constexpr double lowestHz = 30.0;
constexpr double highestHz = 20000.0;
// The colour scale spans these 100 dB; levels outside it take the colour of the nearer end.
constexpr float quietestDb = -110.0f;
constexpr float loudestDb = -10.0f;

const juce::Colour background{ 0xff15100f };
const juce::Colour panelColour{ 0xff1e1716 };
const juce::Colour textColour{ 0xfff1e7df };
const juce::Colour dimText{ 0xffa8978d };
// The alpha of 0x33 is one fifth, so the spectrogram shows through the lines drawn over it.
const juce::Colour gridColour{ 0x33f1e7df };
const juce::Colour waveColour{ 0xffd9485f };
const juce::Colour rmsColour{ 0xfff2a07b };

// A fixed typeface keeps the picture the same on every machine that has the font package.
juce::Font pictureFont(float height, bool bold)
{
    // Loaded on the first call and kept for the whole run. If the file cannot be read this stays
    // null, and every call falls back to JUCE's default font.
    static const juce::Typeface::Ptr typeface = []
    {
        juce::MemoryBlock data;
        if (juce::File(OXBLOOM_RENDER_FONT).loadFileAsData(data))
            return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
        return juce::Typeface::Ptr();
    }();

    juce::Font font = typeface != nullptr ? juce::Font(typeface) : juce::Font();
    font.setHeight(height);
    // Bold is asked only of the fallback font; with the loaded typeface, titles stand out by size
    // and colour alone.
    font.setBold(bold && typeface == nullptr);
    return font;
}

// Dark oxblood through red and amber to pale cream, for quiet to loud.
juce::Colour heatColour(float db)
{
    // Maps the level to 0..1 along the scale: -60 dB gives (-60 + 110) / 100 = 0.5.
    const float x = juce::jlimit(0.0f, 1.0f, (db - quietestDb) / (loudestDb - quietestDb));
    struct Stop
    {
        float at;
        juce::uint32 argb;
    };
    // Positions must rise strictly from 0 to 1: the search below takes the first stop at or above
    // x, and divides by the distance between neighbours.
    static constexpr Stop stops[] = { { 0.0f, 0xff0d0909 },  { 0.3f, 0xff3d0f1a },
                                      { 0.55f, 0xff8e1f2f }, { 0.75f, 0xffd9485f },
                                      { 0.9f, 0xfff2a07b },  { 1.0f, 0xfffff3dc } };
    for (size_t i = 1; i < std::size(stops); ++i)
        if (x <= stops[i].at)
        {
            // For x = 0.5 the stops are 0.3 and 0.55, so t = 0.2 / 0.25 = 0.8, most of the way to
            // the second colour.
            const float t = (x - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            return juce::Colour(stops[i - 1].argb).interpolatedWith(juce::Colour(stops[i].argb), t);
        }
    return juce::Colour(stops[std::size(stops) - 1].argb);
}

// Averages the channels rather than summing them, so a sample of 0.5 in both stereo channels stays
// 0.5 and the colours do not depend on the channel count. Without channels the weight is zero,
// which avoids a division by zero.
std::vector<float> monoMix(const juce::AudioBuffer<float>& audio)
{
    std::vector<float> mono(static_cast<size_t>(audio.getNumSamples()), 0.0f);
    const float weight =
        audio.getNumChannels() > 0 ? 1.0f / static_cast<float>(audio.getNumChannels()) : 0.0f;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            mono[static_cast<size_t>(i)] += weight * audio.getSample(channel, i);
    return mono;
}

juce::String formatHz(double hz)
{
    return hz >= 1000.0 ? juce::String(hz / 1000.0, 0) + "k" : juce::String(hz, 0);
}

// Gives the frequency at the middle of a row, counted from the top, on a logarithmic scale where
// equal distances are equal ratios. Halfway down lies at the geometric mean, sqrt(30 * 20000),
// about 775 Hz.
double frequencyAtRow(int row, int rows)
{
    const double fromTop = (row + 0.5) / rows;
    return highestHz * std::pow(lowestHz / highestHz, fromTop);
}

// Draws one vertical line per pixel column for the peaks and a second one over it for the RMS
// level, both taken across all channels.
void drawWaveform(juce::Graphics& g, const PicturePanel& panel, juce::Rectangle<int> area)
{
    g.setColour(panelColour);
    g.fillRect(area);

    const float centreY = static_cast<float>(area.getCentreY());
    // The 4 pixels keep full-scale peaks off the edge of the panel.
    const float halfHeight = static_cast<float>(area.getHeight()) * 0.5f - 4.0f;
    g.setColour(gridColour);
    g.drawHorizontalLine(area.getCentreY(), static_cast<float>(area.getX()),
                         static_cast<float>(area.getRight()));

    const int samples = panel.audio.getNumSamples();
    // Empty audio keeps its panel and centre line, but there are no samples to measure per column.
    if (samples == 0)
        return;

    for (int x = 0; x < area.getWidth(); ++x)
    {
        // The product needs 64 bits: ten minutes at 48 kHz is 28.8 million samples, and times a
        // column number in the hundreds that no longer fits an int.
        const int from = static_cast<int>(static_cast<juce::int64>(samples) * x / area.getWidth());
        // With fewer samples than columns, both ends can round to the same index; taking at least
        // one sample keeps the range from being empty. For 100 samples over 712 columns, column 0
        // would otherwise be 0 to 0.
        const int to = juce::jmax(from + 1, static_cast<int>(static_cast<juce::int64>(samples)
                                                             * (x + 1) / area.getWidth()));
        // Starting from zero makes each peak line reach the centre, even where all samples lie on
        // one side of it.
        float low = 0.0f, high = 0.0f;
        double sumOfSquares = 0.0;
        for (int channel = 0; channel < panel.audio.getNumChannels(); ++channel)
        {
            const auto range =
                panel.audio.findMinMax(channel, from, juce::jmin(to, samples) - from);
            low = juce::jmin(low, range.getStart());
            high = juce::jmax(high, range.getEnd());
            const auto rms = panel.audio.getRMSLevel(channel, from, juce::jmin(to, samples) - from);
            sumOfSquares += static_cast<double>(rms) * rms;
        }
        // Powers are averaged before the root: channel levels of 0.3 and 0.4 give sqrt(0.25 / 2) =
        // 0.35.
        const auto rms = static_cast<float>(
            std::sqrt(sumOfSquares / juce::jmax(1, panel.audio.getNumChannels())));
        const float px = static_cast<float>(area.getX() + x);

        g.setColour(waveColour);
        // Samples beyond full scale are cut to it so the line stays inside the panel, and the
        // extra pixel keeps silence visible as a thin line.
        g.drawVerticalLine(static_cast<int>(px), centreY - juce::jmin(1.0f, high) * halfHeight,
                           centreY - juce::jmax(-1.0f, low) * halfHeight + 1.0f);
        g.setColour(rmsColour);
        g.drawVerticalLine(static_cast<int>(px), centreY - juce::jmin(1.0f, rms) * halfHeight,
                           centreY + juce::jmin(1.0f, rms) * halfHeight + 1.0f);
    }
}

// Computes the spectrum of the mono mix, paints it pixel by pixel into an image of the area's
// size, then lays grid lines and labels over it.
void drawSpectrogram(juce::Graphics& g, const PicturePanel& panel, juce::Rectangle<int> area)
{
    const auto spectrum = computeSpectrogram(monoMix(panel.audio), panel.sampleRate,
                                             spectrumFftOrder, area.getWidth());
    // A frame's index is used directly as the pixel column, so the spectrum must not have more
    // frames than the image is wide.
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);

    for (int row = 0; row < area.getHeight(); ++row)
    {
        // Each row shows the loudest bin between its edges (or the nearest bin when they
        // fall inside one), so narrow tones stay visible at high frequencies.
        const double upper = frequencyAtRow(row, area.getHeight())
                             * std::pow(highestHz / lowestHz, 0.5 / area.getHeight());
        const double lower = frequencyAtRow(row, area.getHeight())
                             * std::pow(lowestHz / highestHz, 0.5 / area.getHeight());
        // Rounding down here and up below takes in the bins on both sides of a narrow row. The
        // limits keep the indexes valid when the sample rate is too low for the spectrum to reach
        // 20 kHz.
        const int firstBin = juce::jlimit(0, spectrum.numBins - 1,
                                          static_cast<int>(std::floor(lower / spectrum.binHz)));
        const int lastBin = juce::jlimit(firstBin, spectrum.numBins - 1,
                                         static_cast<int>(std::ceil(upper / spectrum.binHz)));

        for (int column = 0; column < spectrum.numFrames; ++column)
        {
            // Far below the colour scale, so any real level replaces it.
            float loudest = -1000.0f;
            for (int bin = firstBin; bin <= lastBin; ++bin)
                loudest = juce::jmax(loudest, spectrum.at(column, bin));
            pixels.setPixelColour(column, row, heatColour(loudest));
        }
    }

    g.drawImageAt(image, area.getX(), area.getY());

    g.setFont(pictureFont(12.0f, false));
    for (const double hz : { 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 })
    {
        // The inverse of frequencyAtRow, and it has to stay so for the lines to match the pixels.
        // 20 kHz gives 0, the top edge; 1 kHz gives log(20) / log(666.7) = 0.46.
        const double fromTop = std::log(highestHz / hz) / std::log(highestHz / lowestHz);
        const int y = area.getY() + juce::roundToInt(fromTop * area.getHeight());
        g.setColour(gridColour);
        g.drawHorizontalLine(y, static_cast<float>(area.getX()),
                             static_cast<float>(area.getRight()));
        g.setColour(dimText);
        g.drawText(formatHz(hz), area.getX() - axisWidth, y - 8, axisWidth - 6, 16,
                   juce::Justification::centredRight);
    }
}

// Marks whole seconds under the spectrogram. The area must have the same left edge and width as
// the plots above, since the ticks are placed by their share of the duration: in 6 s of audio,
// second 3 falls in the middle.
void drawTimeAxis(juce::Graphics& g, const PicturePanel& panel, juce::Rectangle<int> area)
{
    const double seconds = panel.audio.getNumSamples() / panel.sampleRate;
    g.setFont(pictureFont(12.0f, false));
    g.setColour(dimText);
    for (int second = 0; second <= static_cast<int>(seconds); ++second)
    {
        const int x = area.getX() + juce::roundToInt(second / seconds * area.getWidth());
        g.drawVerticalLine(x, static_cast<float>(area.getY()), static_cast<float>(area.getY() + 5));
        g.drawText(juce::String(second) + " s", x - 30, area.getY() + 6, 60, 16,
                   juce::Justification::centred);
    }
}

// Takes the highest magnitude of any channel, so 0.5 reads as -6.0 dBFS. Zero has no finite level
// in decibels and gets a word instead.
juce::String peakText(const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        peak = juce::jmax(peak, audio.getMagnitude(channel, 0, audio.getNumSamples()));
    return peak > 0.0f ? juce::String(juce::Decibels::gainToDecibels(peak), 1) + " dBFS"
                       : juce::String("silent");
}

// Nothing is committed unless the whole image was encoded: a failed write throws before commit()
// is reached.
void writePng(const juce::Image& image, const juce::File& png)
{
    OutputFile output(png);
    {
        auto stream = output.createStream();
        juce::PNGImageFormat format;
        if (!format.writeImageToStream(image, *stream))
            throw RenderError("cannot write the picture " + quoted(png));
    }
    output.commit();
}

// Stacks title, facts, waveform, spectrogram and time axis in the given area. The title is cut off
// before the label strip, so it starts at the panel's left edge while the three plots share one
// narrower width.
void drawPanel(juce::Graphics& g, const PicturePanel& panel, juce::Rectangle<int> area)
{
    auto titleArea = area.removeFromTop(titleHeight);
    g.setColour(textColour);
    g.setFont(pictureFont(24.0f, true));
    g.drawText(panel.title, titleArea.removeFromTop(34), juce::Justification::centredLeft);

    const double seconds =
        panel.sampleRate > 0.0 ? panel.audio.getNumSamples() / panel.sampleRate : 0.0;
    g.setColour(dimText);
    g.setFont(pictureFont(14.0f, false));
    g.drawText(juce::String(juce::roundToInt(panel.sampleRate)) + " Hz, "
                   + (panel.audio.getNumChannels() == 1
                          ? juce::String("mono")
                          : juce::String(panel.audio.getNumChannels()) + " channels")
                   + ", " + juce::String(seconds, 1) + " s, peak " + peakText(panel.audio),
               titleArea, juce::Justification::centredLeft);

    area.removeFromLeft(axisWidth);
    drawWaveform(g, panel, area.removeFromTop(waveformHeight));
    area.removeFromTop(spacing);
    // Taken from the bottom first, so the spectrogram gets whatever height is left: 712 - 64 - 170
    // - 18 - 28 = 432 pixels in the comparison.
    const auto axis = area.removeFromBottom(axisHeight);
    drawSpectrogram(g, panel, area);
    drawTimeAxis(g, panel, axis);
}
} // namespace

juce::Image drawComparison(const PicturePanel& before, const PicturePanel& after)
{
    juce::Image image(juce::Image::ARGB, pictureWidth, pictureHeight, true);
    juce::Graphics g(image);
    g.fillAll(background);

    auto area = juce::Rectangle<int>(0, 0, pictureWidth, pictureHeight).reduced(margin);
    // (1552 - 32) / 2 = 760, which leaves exactly the same width for the second panel.
    const int panelWidth = (area.getWidth() - gap) / 2;
    drawPanel(g, before, area.removeFromLeft(panelWidth));
    area.removeFromLeft(gap);
    drawPanel(g, after, area);
    return image;
}

void writeComparisonPicture(const juce::File& png, const juce::File& before,
                            const juce::File& after, const juce::String& beforeTitle,
                            const juce::String& afterTitle)
{
    if (!png.hasFileExtension("png"))
        throw RenderError("the picture's name must end in .png");

    PicturePanel panels[2];
    const juce::File inputs[2] = { before, after };
    const juce::String titles[2] = { beforeTitle, afterTitle };
    for (int i = 0; i < 2; ++i)
    {
        panels[i].audio = readAll(inputs[i], panels[i].sampleRate);
        panels[i].title = titles[i].isNotEmpty() ? titles[i] : inputs[i].getFileName();
        // This has to come before writePng, which would replace the file just read.
        if (isSameFile(png, inputs[i]))
            throw RenderError("the picture would overwrite its input " + quoted(inputs[i]));
    }

    writePng(drawComparison(panels[0], panels[1]), png);
}

// Fixes the width and lets the height grow with the number of rows. Cells carry a title, a peak
// level and a spectrogram, without a waveform or time axis.
juce::Image drawPresetGrid(const std::vector<PicturePanel>& panels)
{
    // Rounds up so a partly filled last row still gets its space: 9 panels make (9 + 3) / 4 = 3
    // rows.
    const int rows = (static_cast<int>(panels.size()) + gridColumns - 1) / gridColumns;
    const int cellWidth = (pictureWidth - 2 * margin - (gridColumns - 1) * gap) / gridColumns;
    const int height = 2 * margin + gridTitleHeight + rows * gridCellHeight + (rows - 1) * gap;

    juce::Image image(juce::Image::ARGB, pictureWidth, height, true);
    juce::Graphics g(image);
    g.fillAll(background);

    auto area = juce::Rectangle<int>(0, 0, pictureWidth, height).reduced(margin);
    g.setColour(textColour);
    g.setFont(pictureFont(24.0f, true));
    g.drawText("The demo through each factory preset: spectrograms, 30 Hz to 20 kHz",
               area.removeFromTop(gridTitleHeight), juce::Justification::centredLeft);

    for (size_t i = 0; i < panels.size(); ++i)
    {
        // Fills row by row from the left: index 5 lands in column 1 of row 1, both counted from
        // zero.
        const int column = static_cast<int>(i) % gridColumns;
        const int row = static_cast<int>(i) / gridColumns;
        juce::Rectangle<int> cell(area.getX() + column * (cellWidth + gap),
                                  area.getY() + row * (gridCellHeight + gap), cellWidth,
                                  gridCellHeight);

        g.setColour(textColour);
        g.setFont(pictureFont(17.0f, true));
        g.drawText(panels[i].title, cell.removeFromTop(24), juce::Justification::centredLeft);
        g.setColour(dimText);
        g.setFont(pictureFont(12.0f, false));
        g.drawText("peak " + peakText(panels[i].audio), cell.removeFromTop(18),
                   juce::Justification::centredLeft);

        cell.removeFromLeft(axisWidth);
        drawSpectrogram(g, panels[i], cell);
    }
    return image;
}

void writePresetsPicture(const juce::File& png, const juce::File& plugin)
{
    // Checked first, so a wrong name fails before any preset is rendered.
    if (!png.hasFileExtension("png"))
        throw RenderError("the picture's name must end in .png");

    // One demo signal and one host serve every preset, so the pictures differ by preset and not by
    // input.
    const auto demo = synthesizeDemo();
    host::Host host;
    std::vector<PicturePanel> panels;
    for (const auto& preset : factoryPresets)
        panels.push_back(
            { preset.name,
              renderThroughPreset(host, plugin, preset, demo, demoSampleRate, defaultBlockSize),
              demoSampleRate });

    writePng(drawPresetGrid(panels), png);
}
} // namespace oxbloom::render
