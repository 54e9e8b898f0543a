// The backdrop painted once into its buffered image: black, the background picture and the header.
#include "editor/Backdrop.h"

#include "editor/EditorLayout.h"
#include "editor/pictures/PictureCache.h"

#include <BinaryData.h>

namespace oxbloom
{
Backdrop::Backdrop()
{
    // Drawn into an image at the physical scale it is shown at, so copying it back gives the
    // pixels drawing it directly would; opaque (black everywhere first), so the image has no
    // alpha channel.
    setBufferedToImage(true);
    setOpaque(true);
    // Clicks and the pointer go to the editor, as if nothing were here.
    setInterceptsMouseClicks(false, false);
    addAndMakeVisible(header);
}

void Backdrop::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
    const auto background = cachedPicture({ BinaryData::back_a_png, BinaryData::back_a_pngSize });
    g.drawImage(background, computeEditorLayout(getWidth(), getHeight()).background,
                juce::RectanglePlacement::stretchToFit);
}

void Backdrop::resized()
{
    header.setBounds(computeEditorLayout(getWidth(), getHeight()).header);
}
} // namespace oxbloom
