/*
 * Chooses the editor's default size and limits from the display's width, then applies them to the
 * window. The rules are computed apart from the editor, so they need no screen or window. The
 * aspect ratio is width over height, 1.5 for 3:2.
 */
#include "editor/EditorSize.h"

namespace oxbloom
{
namespace
{
struct ScreenWidthFactor
{
    float minimumDisplayWidth;
    float factor;
};

// Must stay sorted from widest to narrowest, as the first row that fits is taken.
const ScreenWidthFactor screenWidthFactors[] = {
    { 7680.0f, 0.3f }, { 5120.0f, 0.4f }, { 3840.0f, 0.5f },
    { 2560.0f, 0.6f }, { 1920.0f, 0.7f }, { 1080.0f, 0.8f },
};
constexpr float smallScreenFactor = 0.9f;
} // namespace

EditorSizeRules editorSizeRulesFor(float displayWidth, double aspectRatio, double sizeFactor)
{
    float factor = smallScreenFactor;
    for (const auto& entry : screenWidthFactors)
    {
        // A width equal to a row's minimum belongs to that row: 1920 gives 0.7, while 1919 gives
        // 0.8.
        if (entry.minimumDisplayWidth <= displayWidth)
        {
            factor = entry.factor;
            break;
        }
    }

    EditorSizeRules rules;
    // For 1920, ratio 1.5 and size factor 1: 1344 by 896, with limits of 873 by 582 and 2688 by
    // 1792.
    rules.defaultWidth = static_cast<float>(displayWidth * factor * sizeFactor);
    rules.defaultHeight = static_cast<float>((1.0 / aspectRatio) * rules.defaultWidth);
    rules.minimumWidth = static_cast<int>(rules.defaultWidth * 0.65);
    rules.minimumHeight = static_cast<int>(rules.defaultHeight * 0.65);
    rules.maximumWidth = static_cast<int>(rules.defaultWidth * 2.0);
    rules.maximumHeight = static_cast<int>(rules.defaultHeight * 2.0);
    return rules;
}

void setEditorSize(float savedWidth, float savedHeight, juce::AudioProcessorEditor& editor,
                   double aspectRatio, double sizeFactor)
{
    float displayWidth = 0.0f;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        displayWidth = static_cast<float>(display->userArea.getWidth());

    const auto rules = editorSizeRulesFor(displayWidth, aspectRatio, sizeFactor);

    // Only the width marks a missing saved size. setSize calls the editor's resized at once, so
    // its controls must exist by now.
    if (savedWidth == 0.0f)
        editor.setSize(static_cast<int>(rules.defaultWidth), static_cast<int>(rules.defaultHeight));
    else
        editor.setSize(static_cast<int>(savedWidth), static_cast<int>(savedHeight));

    editor.setResizable(true, true);
    editor.getConstrainer()->setFixedAspectRatio(aspectRatio);
    // The limits follow the display's default, not the saved size, so reopening a resized window
    // does not shift them.
    editor.setResizeLimits(rules.minimumWidth, rules.minimumHeight, rules.maximumWidth,
                           rules.maximumHeight);
}
} // namespace oxbloom
