/*
 * Moves keyboard focus through a fixed list of controls. Each request filters the list afresh, so
 * a control that is hidden or disabled is skipped from the next key press on. The list holds plain
 * pointers and owns nothing: the controls must outlive their use here.
 */
#include "editor/FocusOrder.h"

#include <algorithm>

namespace oxbloom
{
FocusOrder::FocusOrder(std::vector<juce::Component*> controlsInOrder)
    : controls(std::move(controlsInOrder))
{
}

juce::Component* FocusOrder::controlHolding(const juce::Component* component) const
{
    for (auto* control : controls)
        if (control == component || control->isParentOf(component))
            return control;
    return nullptr;
}

juce::Component* FocusOrder::getNextComponent(juce::Component* current)
{
    return step(current, 1);
}

juce::Component* FocusOrder::getPreviousComponent(juce::Component* current)
{
    return step(current, -1);
}

juce::Component* FocusOrder::getDefaultComponent(juce::Component* parent)
{
    const auto available = getAllComponents(parent);
    return available.empty() ? nullptr : available.front();
}

// The parent is ignored: the answer is the same whichever component asks.
std::vector<juce::Component*> FocusOrder::getAllComponents(juce::Component*)
{
    std::vector<juce::Component*> available;
    std::copy_if(controls.begin(), controls.end(), std::back_inserter(available),
                 [](const juce::Component* control)
                 { return control->isVisible() && control->isEnabled(); });
    return available;
}

juce::Component* FocusOrder::step(juce::Component* current, int direction)
{
    const auto available = getAllComponents(nullptr);
    if (available.empty())
        return nullptr;

    const auto count = static_cast<int>(available.size());
    const auto position = std::find(available.begin(), available.end(), controlHolding(current));
    // Reached from outside the list, and also from a listed control that has since been hidden or
    // disabled.
    if (position == available.end())
        return direction > 0 ? available.front() : available.back();

    const auto index = static_cast<int>(position - available.begin());
    // Adding count keeps the sum from going negative, as % would keep the sign: with four
    // controls, back from 0 is (0 − 1 + 4) % 4 = 3, and on from 3 is 8 % 4 = 0.
    return available[static_cast<size_t>((index + direction + count) % count)];
}
} // namespace oxbloom
