// The order Tab and Shift-Tab visit the editor's controls in, and screen readers list them in:
// one list, given by the editor. Tab past the last control comes back to the first, so focus
// stays inside the editor.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace oxbloom
{
class FocusOrder : public juce::ComponentTraverser
{
public:
    explicit FocusOrder(std::vector<juce::Component*> controlsInOrder);

    // The listed control that is `component` or holds it; nullptr for none.
    juce::Component* controlHolding(const juce::Component* component) const;

    // From a component that is not a control (nothing, the editor), Tab goes to the first
    // control and Shift-Tab to the last.
    juce::Component* getNextComponent(juce::Component* current) override;
    juce::Component* getPreviousComponent(juce::Component* current) override;
    juce::Component* getDefaultComponent(juce::Component* parent) override;

    // The controls that can take focus now (visible and enabled), in order.
    std::vector<juce::Component*> getAllComponents(juce::Component* parent) override;

private:
    juce::Component* step(juce::Component* current, int direction);

    std::vector<juce::Component*> controls;
};
} // namespace oxbloom
