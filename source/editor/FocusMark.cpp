#include "editor/FocusMark.h"

namespace oxbloom
{
namespace
{
const juce::Colour amber{ 0xFFF0A43A };
const juce::Colour bakelite{ 0xB31F1511 };
} // namespace

FocusMark::FocusMark(juce::Component& editorToWatch,
                     const std::vector<juce::Component*>& controlsToMark)
    : editor(editorToWatch)
    , controls(controlsToMark)
{
    setInterceptsMouseClicks(false, false);
    setAccessible(false);
    setVisible(false);
    editor.addMouseListener(&pointerWatch, true);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

FocusMark::~FocusMark()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    editor.removeMouseListener(&pointerWatch);
}

void FocusMark::showFromKeyboard()
{
    fromKeyboard = true;
    update();
}

void FocusMark::update()
{
    auto* control =
        FocusOrder(controls).controlHolding(juce::Component::getCurrentlyFocusedComponent());
    if (control == nullptr || !control->isShowing())
        fromKeyboard = false;

    marked = fromKeyboard ? control : nullptr;
    setVisible(marked != nullptr);
    if (marked == nullptr)
        return;

    // Around the control, half a ring clear of it.
    const auto margin = static_cast<int>(std::ceil(2.5f * thickness()));
    setBounds(
        editor.getLocalArea(marked.getComponent(), marked->getLocalBounds()).expanded(margin));
    repaint();
}

void FocusMark::paint(juce::Graphics& g)
{
    const auto ring = thickness();
    const auto area = getLocalBounds().toFloat().reduced(ring);
    const auto corner = 2.0f * ring;

    // A dark edge either side of the amber, so the ring shows on ivory and brass as on the paint.
    g.setColour(bakelite);
    g.drawRoundedRectangle(area, corner, 2.0f * ring);
    g.setColour(amber);
    g.drawRoundedRectangle(area, corner, ring);
}

void FocusMark::PointerWatch::mouseDown(const juce::MouseEvent&)
{
    mark.fromKeyboard = false;
    mark.update();
}

void FocusMark::globalFocusChanged(juce::Component*)
{
    update();
}

// A quarter of a percent of the editor's width, and never under two pixels.
float FocusMark::thickness() const
{
    return std::max(2.0f, 0.0025f * static_cast<float>(editor.getWidth()));
}
} // namespace oxbloom
