/*
 * Turns a window size into the bounds of every editor part, keeping no state, so equal sizes give
 * equal layouts. The faders are placed before the dials, whose row starts from the first fader's
 * right edge. The worked numbers below are for a window of 1200 by 800.
 */
#include "editor/EditorLayout.h"

namespace oxbloom
{
namespace
{
int whole(double value)
{
    return static_cast<int>(value);
}
} // namespace

EditorLayout computeEditorLayout(int width, int height)
{
    const double w = width;
    const double h = height;
    EditorLayout layout;

    layout.header = { 0, 0, width, whole(0.1 * h) };
    layout.descriptionLabel = { whole(0.2 * w), 0, whole(0.29 * w), whole(0.1 * h) };
    layout.presetBar = { whole(0.5 * w), whole(0.015 * h), whole(0.48 * w), whole(0.07 * h) };
    // 0.015 × 1200 = 18; the floor of 10 takes over below a width of about 667.
    layout.descriptionFontHeight = static_cast<float>(std::max(10.0, 0.015 * w));

    // Positions that step across the window accumulate in double before truncation.
    double x = 0.125 * w;
    for (auto& fader : layout.gainFaders)
    {
        fader = { whole(x), whole(0.26 * h), whole(0.075 * w), whole(0.6 * h) };
        // The second fader stands nine fader widths along: 150 + 810 = 960.
        x += 9.0 * (0.075 * w);
    }
    layout.gainTextBoxWidth = static_cast<int>(static_cast<float>(0.075 * w));

    x = 1.1 * layout.gainFaders[0].getRight();
    for (auto& dial : layout.effectDials)
    {
        dial = { whole(x), whole(0.58 * h), whole(0.11 * w), whole(0.11 * w) };
        // The starts are 264, 443.52, 623.04 and 802.56, cut to 264, 443, 623 and 802; adding up
        // cut values would put the third at 622.
        x += 1.36 * (0.11 * w);
    }
    layout.effectTextBoxWidth = static_cast<int>(static_cast<float>(0.11 * w * 0.8));

    x = 0.4 * w;
    for (auto& button : layout.toggleButtons)
    {
        // The side comes from the width in both directions, which keeps the buttons square.
        button = { whole(x), whole(0.83 * h), whole(0.065 * w), whole(0.065 * w) };
        x += 0.065 * w;
    }

    layout.vuMeter = { whole(0.345 * w), whole(0.18 * h), whole(0.3 * w), whole(0.3 * h) };
    // Shares the meter's centre line: 0.345 + 0.3 / 2 = 0.445 + 0.1 / 2 = 0.495 of the width.
    layout.qualitySwitch = { whole(0.445 * w), whole(0.5 * h), whole(0.1 * w), whole(0.04 * w) };
    layout.mixDial = { whole(0.6775 * w), whole(0.25 * h), whole(0.09 * w), whole(0.09 * w) };
    layout.mixTextBoxWidth = static_cast<int>(static_cast<float>(0.09 * w * 0.8));

    const auto backgroundWidth = static_cast<float>(0.9 * w);
    // Centred and left in fractions of a pixel: x = (1200 − 1080) / 2 = 60.
    layout.background = { (static_cast<float>(width) - backgroundWidth) / 2.0f,
                          static_cast<float>(0.13 * h), backgroundWidth,
                          static_cast<float>(0.82 * h) };
    return layout;
}
} // namespace oxbloom
