// The ring drawn around the control that has keyboard focus, in the panel's amber and brass.
// It shows once the keyboard has moved focus (Tab, Shift-Tab), follows focus from then on
// (a screen reader's too), and goes at the next press of the pointer anywhere in the editor, or
// when focus leaves the controls: a click never marks a control. Hidden, it draws nothing.
#pragma once

#include "editor/FocusOrder.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace oxbloom
{
class FocusMark : public juce::Component, private juce::FocusChangeListener
{
public:
    // Watches `editor`'s pointer presses; marks the listed controls only (the editor's focus
    // order, which outlives the mark).
    FocusMark(juce::Component& editor, const std::vector<juce::Component*>& controls);
    ~FocusMark() override;

    // Focus was moved by the keyboard: mark the focused control from now on.
    void showFromKeyboard();

    // Puts the ring where the focused control is now (after a layout), or hides it.
    void update();

    // The control the ring is drawn around; nullptr while hidden.
    juce::Component* getMarkedControl() const { return marked.getComponent(); }

    void paint(juce::Graphics& g) override;

private:
    struct PointerWatch : juce::MouseListener
    {
        explicit PointerWatch(FocusMark& markToHide)
            : mark(markToHide)
        {
        }
        void mouseDown(const juce::MouseEvent&) override;
        FocusMark& mark;
    };

    void globalFocusChanged(juce::Component* focusedComponent) override;
    float thickness() const;

    juce::Component& editor;
    const std::vector<juce::Component*>& controls;
    PointerWatch pointerWatch{ *this };
    bool fromKeyboard = false;
    juce::Component::SafePointer<juce::Component> marked;
};
} // namespace oxbloom
