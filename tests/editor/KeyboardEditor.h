// The editor as a window of its own in the X server, driven by keys the way the window's peer
// dispatches them (to the focused control, then up through its parents), and read through the
// accessibility handlers a screen reader reaches.
#pragma once

#include "support/ProcessorFixture.h"

#include "editor/PluginEditor.h"

#include <stdexcept>

namespace oxbloom::test
{
class KeyboardEditor
{
public:
    explicit KeyboardEditor(TessalyoxbloomAudioProcessor& processor, int width = 1200,
                            int height = 800)
        : editor(dynamic_cast<TessalyoxbloomAudioProcessorEditor*>(processor.createEditor()))
    {
        if (editor == nullptr)
            throw std::runtime_error("createEditor gave no TessalyoxbloomAudioProcessorEditor");
        editor->setSize(width, height);
        editor->addToDesktop(0);
        editor->setVisible(true);
    }

    ~KeyboardEditor() { editor->removeFromDesktop(); }

    // True if some component took the key.
    bool press(int keyCode, juce::ModifierKeys modifiers = {})
    {
        return editor->getPeer()->handleKeyPress(juce::KeyPress(keyCode, modifiers, 0));
    }

    // A press and release of the left button at a point of the editor.
    void click(juce::Point<int> position)
    {
        auto* peer = editor->getPeer();
        const auto at = position.toFloat();
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               juce::ModifierKeys::leftButtonModifier,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, now);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {},
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, now + 1);
    }

    juce::AccessibilityHandler& handler() const
    {
        auto* editorHandler = editor->getAccessibilityHandler();
        if (editorHandler == nullptr)
            throw std::runtime_error("the editor has no accessibility handler");
        return *editorHandler;
    }

    // The control a screen reader knows by this title.
    juce::AccessibilityHandler& control(const juce::String& title) const
    {
        for (auto* child : handler().getChildren())
            if (child->getTitle() == title)
                return *child;
        throw std::runtime_error("no control titled " + title.toStdString());
    }

    juce::String focusedTitle() const
    {
        // The control that has focus or holds it (a menu gives it to its text).
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        while (focused != nullptr && focused->getTitle().isEmpty()
               && focused->getParentComponent() != editor.get())
            focused = focused->getParentComponent();
        return focused == nullptr ? "(nothing)" : focused->getTitle();
    }

    std::unique_ptr<TessalyoxbloomAudioProcessorEditor> editor;
};
} // namespace oxbloom::test
