// The preset bar against a model of its own: what it shows, what each control asks of the
// model, and how a refusal reaches the user, in a real X server.
#include "KeyboardEditor.h"
#include "support/MessageLoop.h"

#include "editor/PresetBar.h"
#include "processor/FactoryPresets.h"

#include <gtest/gtest.h>

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
// Presets as a table: loading one makes it current; saving adds a user's preset unless the name
// is refused.
class TablePresets : public PresetBarModel
{
public:
    std::vector<Entry> list{ { "Hiss Bed", false, true },
                             { "Worn Vinyl", false, true },
                             { "Broken", true, false },
                             { "Mine", true, true } };
    int current = -1;
    bool changed = false;
    bool showingB = false;
    int copies = 0;
    juce::StringArray calls;

    std::vector<Entry> entries() const override { return list; }
    juce::String currentName() const override
    {
        return current >= 0 ? list[static_cast<size_t>(current)].name : juce::String();
    }
    bool isChanged() const override { return changed; }
    int currentIndex() const override { return current; }

    juce::Result load(int index) override
    {
        calls.add("load " + juce::String(index));
        current = index;
        changed = false;
        return juce::Result::ok();
    }
    juce::Result save(const juce::String& name) override
    {
        calls.add("save " + name);
        if (name.containsChar('/'))
            return juce::Result::fail("A name cannot hold \"/\"");
        list.push_back({ name, true, true });
        current = static_cast<int>(list.size()) - 1;
        return juce::Result::ok();
    }
    juce::Result rename(int index, const juce::String& newName) override
    {
        calls.add("rename " + juce::String(index) + " " + newName);
        list[static_cast<size_t>(index)].name = newName;
        return juce::Result::ok();
    }
    juce::Result remove(int index) override
    {
        calls.add("remove " + juce::String(index));
        list.erase(list.begin() + index);
        current = -1;
        return juce::Result::ok();
    }
    bool isShowingB() const override { return showingB; }
    void switchAB() override { showingB = !showingB; }
    void copyShownToOther() override { ++copies; }
};

struct PresetBarTest : ::testing::Test
{
    TablePresets presets;
    PresetBar bar{ presets, {} };

    PresetBarTest() { bar.setBounds(0, 0, 492, 56); }

    // Answers the open dialog as a user would: types `name` (when it asks for one) and presses
    // the button that returns `choice`.
    void answer(int choice, const juce::String& name = {})
    {
        auto* dialog = bar.getDialog();
        ASSERT_NE(dialog, nullptr);
        if (auto* editor = dialog->getTextEditor("name"))
            editor->setText(name);
        dialog->exitModalState(choice);
        runMessageLoop(1000, [&] { return bar.getDialog() == nullptr; });
    }
};
} // namespace

TEST_F(PresetBarTest, ShowsTheCurrentNameAndMarksItOnceChanged)
{
    EXPECT_EQ(bar.getShownText(), "");
    presets.current = 1;
    bar.refresh();
    EXPECT_EQ(bar.getShownText(), "Worn Vinyl");
    presets.changed = true;
    bar.refresh();
    EXPECT_EQ(bar.getShownText(), "Worn Vinyl *");
}

TEST_F(PresetBarTest, PreviousAndNextStepOverUnreadablePresetsAndWrapAround)
{
    bar.getNextButton().onClick();     // nothing current: the first
    bar.getNextButton().onClick();     // Worn Vinyl
    bar.getNextButton().onClick();     // not Broken: Mine
    bar.getNextButton().onClick();     // around to Hiss Bed
    bar.getPreviousButton().onClick(); // back to Mine
    EXPECT_EQ(presets.calls.joinIntoString(", "), "load 0, load 1, load 3, load 0, load 3");
}

TEST_F(PresetBarTest, TheMenuListsFactoryThenTheUsersAndLoadsTheChosenOne)
{
    auto& menu = bar.getMenu();
    EXPECT_EQ(menu.getItemText(0), "Hiss Bed");
    EXPECT_EQ(menu.getItemText(2), "Broken (unreadable)");
    EXPECT_FALSE(menu.isItemEnabled(3)) << "an unreadable file cannot be loaded";

    menu.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(presets.calls.joinIntoString(", "), "load 1");
    EXPECT_EQ(bar.getShownText(), "Worn Vinyl");
    EXPECT_EQ(menu.getSelectedId(), 2);

    // Rename and Delete are offered for the user's own presets only.
    EXPECT_FALSE(menu.isItemEnabled(PresetBar::renameItem));
    presets.current = 3;
    bar.refresh();
    EXPECT_TRUE(menu.isItemEnabled(PresetBar::renameItem));
    EXPECT_TRUE(menu.isItemEnabled(PresetBar::deleteItem));
}

// The editor's tick copies no list: a list the model changes by itself (a folder read anew)
// reaches the menu when the model tells of it, and a save of the bar's own at once.
TEST_F(PresetBarTest, TheMenuTakesANewListWhenTheModelTellsOfItOrTheBarSaves)
{
    auto& menu = bar.getMenu();
    const auto items = menu.getNumItems();
    presets.list.push_back({ "From The Host", true, true });
    bar.refresh();
    EXPECT_EQ(menu.getNumItems(), items);

    presets.onEntriesChanged();
    EXPECT_EQ(menu.getNumItems(), items + 1);
    EXPECT_EQ(menu.getItemText(4), "From The Host");

    bar.getSaveButton().onClick();
    answer(1, "Saved Here");
    EXPECT_EQ(menu.getNumItems(), items + 2);
}

TEST_F(PresetBarTest, SaveAsksForANameAndARefusalIsToldInTheBar)
{
    bar.getSaveButton().onClick();
    answer(1, "Tape & Dust");
    EXPECT_EQ(bar.getShownText(), "Tape & Dust");

    bar.getSaveButton().onClick();
    answer(1, "a/b");
    EXPECT_EQ(bar.getShownText(), "A name cannot hold \"/\"");

    bar.getSaveButton().onClick();
    answer(0, "Never saved");
    EXPECT_EQ(presets.calls.joinIntoString(", "), "save Tape & Dust, save a/b");
}

TEST_F(PresetBarTest, RenameAndDeleteActOnTheCurrentUsersPreset)
{
    presets.current = 3;
    bar.refresh();
    bar.getMenu().setSelectedId(PresetBar::renameItem, juce::sendNotificationSync);
    answer(1, "Mine Again");
    bar.getMenu().setSelectedId(PresetBar::deleteItem, juce::sendNotificationSync);
    answer(0);
    bar.getMenu().setSelectedId(PresetBar::deleteItem, juce::sendNotificationSync);
    answer(1);
    EXPECT_EQ(presets.calls.joinIntoString(", "), "rename 3 Mine Again, remove 3");
    EXPECT_EQ(bar.getMenu().getNumItems(), 5) << "three presets, Rename and Delete";
}

TEST_F(PresetBarTest, AAndBSwitchTheSettingsAndCopyTheShownOneToTheOther)
{
    EXPECT_TRUE(bar.getAButton().isAccented());
    EXPECT_EQ(bar.getCopyButton().getButtonText(), "A > B");
    bar.getAButton().onClick();
    EXPECT_FALSE(presets.showingB) << "A is already shown";
    bar.getBButton().onClick();
    EXPECT_TRUE(presets.showingB);
    EXPECT_TRUE(bar.getBButton().isAccented());
    EXPECT_EQ(bar.getCopyButton().getButtonText(), "B > A");
    bar.getCopyButton().onClick();
    EXPECT_EQ(presets.copies, 1);
}

// The bar in the plug-in's editor, on the processor's presets: the factory presets and the
// user's folder (read on the bar's own thread), loading, the changed mark, saving, and A/B.
TEST(PresetBarInEditor, LoadsSavesAndComparesThroughTheProcessor)
{
    const auto folder = juce::File::createTempFile("oxbloom-bar-presets");
    struct Removal
    {
        juce::File folder;
        ~Removal() { folder.deleteRecursively(); }
    } removal{ folder };
    TessalyoxbloomAudioProcessor processor;
    processor.getPresets().setUserFolder(folder);
    ASSERT_TRUE(processor.getPresets().saveUserPreset("Mine").wasOk());

    KeyboardEditor screen(processor);
    auto& bar = screen.editor->getPresetBar();
    auto& menu = bar.getMenu();
    const int factoryCount = static_cast<int>(factoryPresets.size());
    // The factory presets, the user's one, Rename and Delete.
    ASSERT_TRUE(runMessageLoop(3000, [&] { return menu.getNumItems() == factoryCount + 3; }));
    EXPECT_EQ(menu.getItemText(factoryCount), "Mine");

    const auto wornVinyl =
        std::find_if(factoryPresets.begin(), factoryPresets.end(),
                     [](const auto& preset) { return juce::String(preset.name) == "Worn Vinyl"; });
    const auto wornVinylId = static_cast<int>(wornVinyl - factoryPresets.begin()) + 1;
    menu.setSelectedId(wornVinylId, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(plain(processor, ids::age), wornVinyl->age);
    EXPECT_EQ(bar.getShownText(), "Worn Vinyl");

    setPlain(processor, ids::age, 20.0f);
    bar.refresh();
    EXPECT_EQ(bar.getShownText(), "Worn Vinyl *");

    // B starts as A's settings; what is set on B stays with B.
    bar.getBButton().onClick();
    EXPECT_FLOAT_EQ(plain(processor, ids::age), 20.0f);
    setPlain(processor, ids::age, 3.0f);
    bar.getAButton().onClick();
    EXPECT_FLOAT_EQ(plain(processor, ids::age), 20.0f);
    bar.getBButton().onClick();
    EXPECT_FLOAT_EQ(plain(processor, ids::age), 3.0f);

    bar.getSaveButton().onClick();
    auto* dialog = bar.getDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->getTextEditor("name")->setText(juce::CharPointer_UTF8("Ça grésille"));
    dialog->exitModalState(1);
    ASSERT_TRUE(runMessageLoop(1000, [&] { return bar.getDialog() == nullptr; }));
    EXPECT_TRUE(
        folder.getChildFile(juce::CharPointer_UTF8("Ça grésille.vstpreset")).existsAsFile());
    EXPECT_EQ(bar.getShownText(), juce::String(juce::CharPointer_UTF8("Ça grésille")));
}
