// The preset bar in the editor's header: the current preset's name (marked once a control moves
// away from it) in a menu of the factory and the user's presets, previous and next, Save, and
// A and B, two settings of the instance, with a copy of the shown one to the other. What it shows
// and does comes from a PresetBarModel; a failed save, rename or delete is told in the bar.
#pragma once

#include "editor/PresetBarModel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <tessaly_gui/tessaly_gui.h>

#include <memory>

namespace oxbloom
{
class PresetBar : public juce::Component
{
public:
    // `plate` is the picture behind the controls.
    PresetBar(PresetBarModel& model, juce::Image plate);
    ~PresetBar() override;

    // Shows the model's state: the name, the changed mark, A or B, and the menu's entries once
    // the model has told of new ones (onEntriesChanged) or the bar has acted. The editor calls
    // it on its timer; it changes nothing when nothing changed.
    void refresh();

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The text the bar shows where the name goes: "Worn Vinyl", "Worn Vinyl *" once changed,
    // or a message after a failed action, for a few seconds.
    juce::String getShownText() const { return menu.getText(); }

    // The parts, left to right: for the editor's focus order and for tests.
    tessaly_gui::TextButton& getPreviousButton() { return previous; }
    tessaly_gui::TextButton& getNextButton() { return next; }
    tessaly_gui::Menu& getMenu() { return menu; }
    tessaly_gui::TextButton& getSaveButton() { return save; }
    tessaly_gui::TextButton& getAButton() { return aButton; }
    tessaly_gui::TextButton& getBButton() { return bButton; }
    tessaly_gui::TextButton& getCopyButton() { return copy; }

    // Each part with its name and the description the editor shows while the pointer is over
    // it, left to right.
    struct Part
    {
        juce::Component* component;
        juce::String title;
        juce::String description;
    };
    std::vector<Part> getParts();

    // The name dialog of Save and Rename, or the question of Delete, while one is open.
    juce::AlertWindow* getDialog() const { return dialog.get(); }

    // Menu item IDs beyond the presets'.
    static constexpr int renameItem = 100001;
    static constexpr int deleteItem = 100002;

private:
    void step(int direction);
    void menuChosen();
    void askForName(const juce::String& title, const juce::String& initial,
                    std::function<juce::Result(const juce::String&)> action);
    void askToDelete(int index);
    void tell(const juce::String& failure);
    juce::String nameText() const;
    void rebuildMenu(const std::vector<PresetBarModel::Entry>& entries);

    // The menu as screen readers meet it: titled as a control ("Preset"), its value the name
    // shown. JUCE's own combo box gives its text as its title.
    class PresetMenu : public tessaly_gui::Menu
    {
    public:
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    };

    PresetBarModel& model;
    juce::Image plate;
    tessaly_gui::TextButton previous{ "<" };
    PresetMenu menu;
    tessaly_gui::TextButton next{ ">" };
    tessaly_gui::TextButton save{ "Save" };
    tessaly_gui::TextButton aButton{ "A" };
    tessaly_gui::TextButton bButton{ "B" };
    tessaly_gui::TextButton copy{ "A > B" };
    std::unique_ptr<juce::AlertWindow> dialog;

    std::vector<PresetBarModel::Entry> listed;
    bool entriesMayHaveChanged = true;
    bool editsEnabled = true; // Rename and Delete, as the menu holds them
    juce::String message;
    juce::uint32 messageUntil = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBar)
};
} // namespace oxbloom
