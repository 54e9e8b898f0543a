// The preset bar: its parts, what each asks of the model, the menu and the dialogs, and the
// layout of the parts along the plate.
#include "editor/PresetBar.h"

namespace oxbloom
{
namespace
{
// How long a failure stays in place of the name.
constexpr juce::uint32 messageMilliseconds = 5000;

// The bar's colours, from the artwork's palette: bakelite buttons with ivory print, the name in
// amber on the dark paint of the plate's window.
const juce::Colour buttonColour{ 0xFF2A1E18 };
const juce::Colour printColour{ 0xFFEADFC4 };
const juce::Colour windowColour{ 0xFF1A0E0C };
const juce::Colour nameColour{ 0xFFF0A43A };
const juce::Colour rimColour{ 0xFF5E4522 };
const juce::Colour litColour{ 0xFFF0A43A };

// Compares position by position, so the same presets in another order count as a change. They
// must, because a preset's menu ID is its position plus one. The size check first keeps b[i] in
// range.
bool sameEntries(const std::vector<PresetBarModel::Entry>& a,
                 const std::vector<PresetBarModel::Entry>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].isUsers != b[i].isUsers
            || a[i].readable != b[i].readable)
            return false;
    return true;
}
} // namespace

// Gives screen readers the text the box shows, be it the name, its star or a failure message, as a
// read-only value, and a press action that opens the list.
std::unique_ptr<juce::AccessibilityHandler> PresetBar::PresetMenu::createAccessibilityHandler()
{
    class ShownName : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit ShownName(juce::ComboBox& box)
            : menu(box)
        {
        }
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return menu.getText(); }
        // The name changes only by loading, saving or renaming a preset, so text set from outside
        // is ignored, in line with isReadOnly.
        void setValueAsString(const juce::String&) override {}

    private:
        juce::ComboBox& menu;
    };

    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::comboBox,
        juce::AccessibilityActions().addAction(juce::AccessibilityActionType::press,
                                               [this] { showPopup(); }),
        juce::AccessibilityHandler::Interfaces{ std::make_unique<ShownName>(*this) });
}

PresetBar::PresetBar(PresetBarModel& presets, juce::Image plateImage)
    : model(presets)
    , plate(std::move(plateImage))
{
    for (auto* button : { &previous, &next, &save, &aButton, &bButton, &copy })
    {
        button->setColour(juce::TextButton::buttonColourId, buttonColour);
        button->setColour(juce::TextButton::textColourOffId, printColour);
        // JUCE's stock look draws a text button's outline in the combo box's outline colour, hence
        // the ID of another class.
        button->setColour(juce::ComboBox::outlineColourId, rimColour);
        addAndMakeVisible(*button);
    }
    previous.setTooltip("Previous preset");
    next.setTooltip("Next preset");

    menu.setRestingColour(windowColour);
    menu.setColour(juce::ComboBox::textColourId, nameColour);
    menu.setColour(juce::ComboBox::outlineColourId, rimColour);
    menu.setColour(juce::ComboBox::arrowColourId, nameColour);
    menu.setJustificationType(juce::Justification::centred);
    menu.setTextWhenNothingSelected({});
    addAndMakeVisible(menu);

    previous.onClick = [this] { step(-1); };
    next.onClick = [this] { step(1); };
    // Runs for the user's choices only: the bar's own changes to the menu's text and items all
    // pass dontSendNotification.
    menu.onChange = [this] { menuChosen(); };
    save.onClick = [this]
    {
        askForName("Save preset", model.currentName(),
                   [this](const juce::String& name) { return model.save(name); });
    };
    aButton.onClick = [this]
    {
        // switchAB toggles, so without this test a press on the side already shown would leave it.
        if (model.isShowingB())
            model.switchAB();
        refresh();
    };
    bButton.onClick = [this]
    {
        if (!model.isShowingB())
            model.switchAB();
        refresh();
    };
    copy.onClick = [this]
    {
        model.copyShownToOther();
        refresh();
    };

    // A list read anew shows at once, not at the editor's next refresh.
    model.onEntriesChanged = [this]
    {
        entriesMayHaveChanged = true;
        refresh();
    };
    refresh();
}

PresetBar::~PresetBar()
{
    // The callback captures this bar, and the model is only referenced, so it can outlive the bar
    // and would then call into a destroyed object.
    model.onEntriesChanged = nullptr;
}

// Brings the menu, its text and the buttons in line with the model. It runs on every tick as well
// as after each action, so the costlier steps are done only when something differs.
void PresetBar::refresh()
{
    // The list changes only when the model says so or after an action of the bar's own: the
    // editor's tick costs no copy of a long list.
    if (entriesMayHaveChanged)
    {
        entriesMayHaveChanged = false;
        auto entries = model.entries();
        // An equal list leaves the menu as it is, since a rebuild clears every item and the shown
        // text.
        if (!sameEntries(entries, listed))
            rebuildMenu(entries);
    }

    const auto now = juce::Time::getMillisecondCounter();
    // A failure told at 12000 ms hides the name until the first refresh at 17000 ms or later,
    // which puts the name back without a timer of its own.
    const auto text = now < messageUntil ? message : nameText();
    if (menu.getText() != text)
        menu.setText(text, juce::dontSendNotification);

    // The index is negative when no preset is current, and the model's list may have moved on from
    // the one in the menu, so it is checked against both ends before listed is read.
    const auto index = model.currentIndex();
    const bool usersPreset = index >= 0 && static_cast<size_t>(index) < listed.size()
                             && listed[static_cast<size_t>(index)].isUsers;
    // Looked up by ID through the whole menu, so only when it changes.
    if (usersPreset != editsEnabled)
    {
        editsEnabled = usersPreset;
        menu.setItemEnabled(renameItem, usersPreset);
        menu.setItemEnabled(deleteItem, usersPreset);
    }

    // The shown one of A and B is lit in the amber of the switches' lamps.
    const bool showingB = model.isShowingB();
    for (auto* button : { &aButton, &bButton })
    {
        // With A shown, showingB is false: for A the test is false == false, so it is lit, and for
        // B true == false, so it is not. Exactly one of the two is lit.
        const bool lit = (button == &bButton) == showingB;
        button->setAccented(lit);
        button->setColour(juce::TextButton::buttonColourId, lit ? litColour : buttonColour);
        button->setColour(juce::TextButton::textColourOffId, lit ? buttonColour : printColour);
    }
    const auto copyText = juce::String(showingB ? "B > A" : "A > B");
    if (copy.getButtonText() != copyText)
        copy.setButtonText(copyText);
}

juce::String PresetBar::nameText() const
{
    const auto name = model.currentName();
    // Without a name there is nothing to mark, so changed settings do not show a lone star.
    if (name.isEmpty())
        return {};
    return model.isChanged() ? name + " *" : name;
}

// Keeps a copy of the entries in listed, which refresh and step index by the same positions the
// menu IDs come from. Both must change together.
void PresetBar::rebuildMenu(const std::vector<PresetBarModel::Entry>& entries)
{
    listed = entries;
    // This empties the shown text too; refresh, the caller, sets it again right after.
    menu.clear(juce::dontSendNotification);

    bool usersHeading = false;
    menu.addSectionHeading("Factory");
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const auto& entry = listed[i];
        // The heading goes in once, before the first user's preset. This relies on the model
        // listing factory presets first: one that came later would land under "Yours".
        if (entry.isUsers && !usersHeading)
        {
            menu.addSectionHeading("Yours");
            usersHeading = true;
        }
        // JUCE keeps ID 0 for "nothing selected", so IDs start at 1: the third entry, index 2,
        // gets ID 3, and menuChosen loads 3 - 1 = 2. renameItem and deleteItem must stay clear of
        // these IDs.
        const auto id = static_cast<int>(i) + 1;
        menu.addItem(entry.readable ? entry.name : entry.name + " (unreadable)", id);
        // Looked up by ID through the whole menu: only for the few that need it.
        if (!entry.readable)
            menu.setItemEnabled(id, false);
    }
    menu.addSeparator();
    menu.addItem("Rename...", renameItem);
    menu.addItem("Delete...", deleteItem);
    // New items start enabled, so the cached state must say so. A stale false would make refresh
    // skip disabling Rename and Delete for a factory preset.
    editsEnabled = true;
}

// Moves through the readable presets only, wrapping at both ends, and loads the one it reaches.
void PresetBar::step(int direction)
{
    std::vector<int> readable;
    for (size_t i = 0; i < listed.size(); ++i)
        if (listed[i].readable)
            readable.push_back(static_cast<int>(i));
    // Also keeps count from being zero in the modulo below.
    if (readable.empty())
        return;

    const auto current = model.currentIndex();
    const auto found = std::find(readable.begin(), readable.end(), current);
    const auto count = static_cast<int>(readable.size());
    int position = 0;
    // No current preset, or an unreadable one: next starts at the first readable preset and
    // previous at the last.
    if (found == readable.end())
        position = direction > 0 ? 0 : count - 1;
    else
        position = (static_cast<int>(found - readable.begin()) + direction + count) % count;

    const auto result = model.load(readable[static_cast<size_t>(position)]);
    if (result.failed())
        tell(result.getErrorMessage());
    entriesMayHaveChanged = true;
    refresh();
}

void PresetBar::menuChosen()
{
    // Read before the text is put back below, as setText also changes the selected ID.
    const auto id = menu.getSelectedId();
    if (id == 0)
        return;
    // JUCE has already put the chosen item's text in the box, which for a command would be
    // "Rename...". Restoring the name also drops the command's ID, so choosing it again counts as
    // a change.
    menu.setText(nameText(), juce::dontSendNotification);

    const auto index = model.currentIndex();
    if (id == renameItem)
    {
        if (index >= 0)
            askForName("Rename preset", model.currentName(),
                       [this, index](const juce::String& name)
                       { return model.rename(index, name); });
        return;
    }
    if (id == deleteItem)
    {
        if (index >= 0)
            askToDelete(index);
        return;
    }

    const auto result = model.load(id - 1);
    if (result.failed())
        tell(result.getErrorMessage());
    entriesMayHaveChanged = true;
    refresh();
}

// Returns at once; the action runs later, only on OK, and a failure it returns is shown in place
// of the name.
void PresetBar::askForName(const juce::String& title, const juce::String& initial,
                           std::function<juce::Result(const juce::String&)> action)
{
    dialog =
        std::make_unique<juce::AlertWindow>(title, "Name:", juce::MessageBoxIconType::NoIcon, this);
    dialog->addTextEditor("name", initial);
    dialog->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
    dialog->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));

    // The editor can close while the dialog is open. This pointer turns null when the bar is
    // destroyed, where a captured this would dangle.
    juce::Component::SafePointer<PresetBar> bar(this);
    // The final false tells JUCE not to delete the window on dismissal, because the dialog member
    // owns it.
    dialog->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [bar, action = std::move(action)](int chosen)
                                {
                                    if (bar == nullptr || bar->dialog == nullptr)
                                        return;
                                    // The name must be copied out before the reset, which destroys
                                    // the window and its text field.
                                    const auto name = bar->dialog->getTextEditorContents("name");
                                    bar->dialog.reset();
                                    if (chosen == 1)
                                    {
                                        const auto result = action(name);
                                        if (result.failed())
                                            bar->tell(result.getErrorMessage());
                                    }
                                    bar->entriesMayHaveChanged = true;
                                    bar->refresh();
                                }),
                            false);
}

// The question names the current preset while the removal uses index, so callers must pass the
// current index, as menuChosen does.
void PresetBar::askToDelete(int index)
{
    dialog = std::make_unique<juce::AlertWindow>("Delete preset",
                                                 "Delete \"" + model.currentName() + "\"?",
                                                 juce::MessageBoxIconType::QuestionIcon, this);
    // Unlike OK in the naming dialog, Delete has no shortcut key, so Return is not bound to it.
    dialog->addButton("Delete", 1);
    dialog->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));

    juce::Component::SafePointer<PresetBar> bar(this);
    dialog->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [bar, index](int chosen)
                                {
                                    if (bar == nullptr || bar->dialog == nullptr)
                                        return;
                                    bar->dialog.reset();
                                    if (chosen == 1)
                                    {
                                        const auto result = bar->model.remove(index);
                                        if (result.failed())
                                            bar->tell(result.getErrorMessage());
                                    }
                                    bar->entriesMayHaveChanged = true;
                                    bar->refresh();
                                }),
                            false);
}

// A new failure replaces the one on show and starts the five seconds again.
void PresetBar::tell(const juce::String& failure)
{
    message = failure;
    messageUntil = juce::Time::getMillisecondCounter() + messageMilliseconds;
    refresh();
}

// Lists the parts from left to right as resized places them. The pointers are to members of the
// bar, so they are valid only as long as it lives.
std::vector<PresetBar::Part> PresetBar::getParts()
{
    return {
        { &previous, "Previous preset", "Loads the preset before this one in the menu." },
        { &menu, "Preset",
          "The preset the controls come from, marked with a star once you change them. Click for "
          "the factory presets and your own, and to rename or delete one of yours." },
        { &next, "Next preset", "Loads the preset after this one in the menu." },
        { &save, "Save preset",
          "Saves the settings as a preset of your own, where VST3 hosts list presets too." },
        { &aButton, "Settings A",
          "Shows settings A. The settings you leave are kept, to compare the two." },
        { &bButton, "Settings B",
          "Shows settings B. The settings you leave are kept, to compare the two." },
        { &copy, "Copy settings", "Copies the settings shown to the other of A and B." },
    };
}

void PresetBar::paint(juce::Graphics& g)
{
    if (plate.isValid())
        g.drawImage(plate, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

// Left to right: previous, the name, next, Save, A, B and the copy, in fractions of the bar's
// height so that the bar scales with the window.
void PresetBar::resized()
{
    // Clear of the plate's frame, and of its screws at the ends.
    const auto h = static_cast<double>(getHeight());
    // For a bar 50 high this trims 25 from each end and 9 from top and bottom, leaving a square of
    // 32, with a gap of 6.
    auto area = getLocalBounds().reduced(juce::roundToInt(0.5 * h), juce::roundToInt(0.18 * h));
    const auto gap = juce::roundToInt(0.12 * h);
    const auto square = area.getHeight();

    auto take = [&](double widthInHeights)
    {
        const auto slot = area.removeFromLeft(juce::roundToInt(widthInHeights * square));
        area.removeFromLeft(gap);
        return slot;
    };
    previous.setBounds(take(1.0));

    // The fixed parts from the right, the name takes what is left.
    auto right = area;
    // Slices from the right edge inwards, so the calls below run in the reverse of the order on
    // screen.
    auto fromRight = [&](double widthInHeights)
    {
        const auto slot = right.removeFromRight(juce::roundToInt(widthInHeights * square));
        right.removeFromRight(gap);
        return slot;
    };
    copy.setBounds(fromRight(1.9));
    bButton.setBounds(fromRight(1.0));
    aButton.setBounds(fromRight(1.0));
    // A second gap sets the A, B and copy group apart from Save.
    right.removeFromRight(gap);
    save.setBounds(fromRight(1.7));
    next.setBounds(fromRight(1.0));
    // In a bar 800 by 50 the name gets 465. In a narrower one it alone shrinks, as the other
    // widths depend on height.
    menu.setBounds(right);
}
} // namespace oxbloom
