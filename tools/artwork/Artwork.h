// Shared pieces of the artwork renderer: the palette of the Oxbloom look, deterministic noise,
// lettering from a font file, and the picture functions each source file provides.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace oxbloom::artwork
{

// One warm vintage look: oxblood paint, aged ivory print, brass, brown bakelite, amber lamps.
namespace palette
{
const juce::Colour paintDark{ 0xFF2B1411 };
const juce::Colour paint{ 0xFF4A211C };
const juce::Colour paintLight{ 0xFF6A3129 };
const juce::Colour ivory{ 0xFFEADFC4 };
const juce::Colour ivoryShade{ 0xFFC7B48C };
const juce::Colour brass{ 0xFFB08D4C };
const juce::Colour brassLight{ 0xFFE6CC8A };
const juce::Colour brassDark{ 0xFF5E4522 };
const juce::Colour bakelite{ 0xFF1F1511 };
const juce::Colour bakeliteLight{ 0xFF54423A };
const juce::Colour ink{ 0xFF2A1E16 };
const juce::Colour signalRed{ 0xFFB3291F };
const juce::Colour amber{ 0xFFF0A43A };
const juce::Colour amberHot{ 0xFFFFE7A8 };
const juce::Colour amberDeep{ 0xFFB4561A };
const juce::Colour lampFace{ 0xFFF4DFA4 };
const juce::Colour lampFaceEdge{ 0xFFC99A52 };
} // namespace palette

// Typefaces loaded from font files, so the lettering does not depend on the font service.
struct Fonts
{
    juce::Typeface::Ptr serifBold;
    juce::Typeface::Ptr sansBold;

    juce::Font serif() const { return juce::Font(serifBold); }
    juce::Font sans() const { return juce::Font(sansBold); }
};

// Integer hash noise in [0, 1): the same numbers on every machine.
float hashNoise(int x, int y, int seed);

// Smooth value noise in [0, 1) with lattice cells of the given size in pixels.
float valueNoise(float x, float y, float cellWidth, float cellHeight, int seed);

// The outline of `text` at the given font height, centred on `centre`.
juce::Path textPath(const juce::Font& font, float height, const juce::String& text,
                    juce::Point<float> centre);

// Fills `shape` with a soft shadow: stacked, slightly grown copies at low alpha.
void fillSoftShadow(juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset,
                    float spread, float alpha);

// A brass slotted screw head.
void drawScrew(juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

// The pictures the editor embeds. The knob and fader strips stack their frames vertically.
constexpr int knobFrames = 256;
constexpr int faderFrames = 256;
juce::Image renderKnobStrip();
juce::Image renderFaderStrip();
juce::Image renderPad(bool lit, const Fonts& fonts);
juce::Image renderWidePad(bool lit, const Fonts& fonts);
juce::Image renderVuNeedleStrip();
juce::Image renderVuScale(const Fonts& fonts);
juce::Image renderVuBacking(const Fonts& fonts);
juce::Image renderBackground(const Fonts& fonts);
juce::Image renderLogo(const Fonts& fonts);
juce::Image renderPresetPlate(const Fonts& fonts);

// The application icon, `size` pixels square, drawn from the knob strip.
juce::Image renderAppIcon(const juce::Image& knobStrip, int size);

constexpr int appIconSizes[] = { 48, 128, 256 };

// Every picture on one page, for reviewing the look.
struct RenderedSet
{
    juce::Image knob, fader, padOff, padOn, needle, scale, backing, background, logo, widePadOff,
        widePadOn, presetPlate;
};
juce::Image renderContactSheet(const RenderedSet& set, const Fonts& fonts);

// Geometry of the VU meter, shared by its three pictures so that the needle meets the marks.
namespace vu
{
constexpr int needleFrames = 129;
constexpr float skew = 1.85f;
constexpr float minDecibels = -20.0f;
constexpr float maxDecibels = 3.0f;

// The meter is laid out in "face units": one unit is the meter's height, and the meter is 1.5
// units wide (the editor keeps it at 3:2). The widget draws the needle frame over the whole
// meter, the scale over x 20–80 %, y 20–56 % and the backing over x 16–84 %, y 9.3–77.3 %
// (all shifted by the same 10 px), so one face drawing maps onto each picture by a scaling.
constexpr float faceWidth = 1.5f;
const juce::Point<float> pivot{ 0.75f, 0.86f };
constexpr float scaleRadius = 0.5f;
constexpr float sweepDegrees = 84.0f;

// Needle angle for frame k, in radians clockwise from straight up.
float needleAngle(float frame);
// The frame the meter shows for a level: trunc(128 * ((dB + 20) / 23) ^ 1.85).
int frameForDecibels(float decibels);
// Where the scale prints a level: at the angle of the frame the meter shows for it, so that
// the needle sits exactly on each printed mark.
float markAngle(float decibels);

juce::AffineTransform faceToNeedleFrame(int frameWidth, int frameHeight);
juce::AffineTransform faceToScale(int width, int height);
juce::AffineTransform faceToBacking(int width, int height);
juce::Point<float> onArc(float radius, float angle);
} // namespace vu

} // namespace oxbloom::artwork
