// Painting the logo across the editor's top and the rule beneath it.
#include "editor/Header.h"

#include "editor/pictures/PictureCache.h"

#include <BinaryData.h>

namespace oxbloom
{
void Header::paint(juce::Graphics& g)
{
    const auto w = static_cast<double>(getWidth());
    const auto h = getHeight();

    // The logo is drawn at the current colour's opacity.
    g.setColour(juce::Colour(0xb2ffffff));
    const auto logo = cachedPicture({ BinaryData::logo_png, BinaryData::logo_pngSize });
    g.drawImageWithin(logo, static_cast<int>(0.02 * w), 0, static_cast<int>(0.17 * w), h,
                      juce::RectanglePlacement::centred, false);

    g.setColour(juce::Colour(0x404d4d59));
    g.drawLine(0.0f, static_cast<float>(h), static_cast<float>(w), static_cast<float>(h), 2.0f);
}

void Header::resized() {}
} // namespace oxbloom
