// Every control as a screen reader and the keyboard reach it, in the editor's own window: the
// accessibility tree's rows, Tab's order, keys that move a focused control, and values set by a
// screen reader. Each key or value set is one edit for the host: begun, set, ended.
#include "KeyboardEditor.h"

#include <gtest/gtest.h>

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
// Every parameter's value changes and gestures, in the order the host hears them.
class HostEdits : private juce::AudioProcessorParameter::Listener
{
public:
    // Listens to each parameter of the processor, which must outlive this object; the tests
    // declare it after the processor, so it is destroyed first.
    explicit HostEdits(TessalyoxbloomAudioProcessor& processorToWatch)
        : processor(processorToWatch)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener(this);
    }

    // Unregisters before the event list goes, so no parameter is left calling a dead listener.
    ~HostEdits() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener(this);
    }

    // Hands over the log and leaves it empty, so each call returns just what happened since the
    // one before. Calling it and ignoring the result clears the log.
    std::vector<std::string> take() { return std::exchange(events, {}); }

private:
    // Maps the index a callback gives to the parameter's ID. One without an ID becomes "?", which
    // matches no expected edit and so fails the comparison instead of crashing.
    std::string idOf(int index) const
    {
        const auto* parameter = dynamic_cast<const juce::AudioProcessorParameterWithID*>(
            processor.getParameters()[index]);
        return parameter == nullptr ? "?" : parameter->paramID.toStdString();
    }

    // The new value is not logged; the tests read it back with plain(), so the log is about order
    // and number alone.
    void parameterValueChanged(int index, float) override
    {
        events.push_back("value " + idOf(index));
    }

    void parameterGestureChanged(int index, bool starting) override
    {
        events.push_back((starting ? "begin " : "end ") + idOf(index));
    }

    TessalyoxbloomAudioProcessor& processor;
    // Has no lock: JUCE calls these listeners on the thread that changes the parameter, and here
    // that is the test's own.
    std::vector<std::string> events;
};

// The log one complete edit leaves. Compared for equality with take(), it also catches a second
// value, a missing end or an edit of another parameter.
std::vector<std::string> oneEdit(const juce::String& paramID)
{
    const auto id = paramID.toStdString();
    return { "begin " + id, "value " + id, "end " + id };
}

// Finds a control by its title in the editor's own focus order. Throwing makes a mistyped or
// missing title fail the running test with its name, where a null pointer would crash the whole
// run.
juce::Component& focusTarget(KeyboardEditor& screen, const juce::String& title)
{
    for (auto* control : screen.editor->getFocusOrder())
        if (control->getTitle() == title)
            return *control;
    throw std::runtime_error("no focusable control titled " + title.toStdString());
}

// Nineteen titles, the meter included, since it takes focus like the controls. The Tab test walks
// this list both ways, so a control added to or moved in the editor needs the same change here.
const juce::StringArray layoutOrder{
    "Previous preset", "Preset",        "Next preset", "Save preset", "Settings A",
    "Settings B",      "Copy settings", "Input",       "VU Meter",    "Mix",
    "Quality",         "Age",           "Hiss Volume", "Dust Volume", "Movement",
    "Track",           "Mono",          "Clip",        "Output"
};
} // namespace

// Compares the accessibility tree with a table row by row, then moves a mouse over each control to
// check that the description label shows the same help text.
TEST(EditorAccessibility, EveryControlHasATitleRoleValueTextAndHelp)
{
    TessalyoxbloomAudioProcessor processor;
    // Set before the editor opens, so the rows prove that a new editor shows the values it finds:
    // Mix at 35 must read "35.00" and Quality at 1 must read "High". Dust Volume, Movement, Track,
    // Mono and Output are not set, so their rows show the defaults.
    setPlain(processor, ids::input, -6.0f);
    setPlain(processor, ids::age, 12.0f);
    setPlain(processor, ids::hissVolume, 3.5f);
    setPlain(processor, ids::clip, 0.0f);
    setPlain(processor, ids::mix, 35.0f);
    setPlain(processor, ids::quality, 1.0f);
    KeyboardEditor screen(processor);
    screen.editor->timerCallback(); // the meter at the level before any audio

    using Role = juce::AccessibilityRole;
    // One expected control. A null value skips the checks of the value interface, and helpStart is
    // compared only as a prefix, so the rest of a help text can be reworded without touching the
    // table.
    struct Row
    {
        const char* title;
        Role role;
        const char* value;
        bool readOnly;
        const char* helpStart;
    };
    // In the order Tab visits them, which is the order screen readers list them. A push button's
    // value is not checked: it has none a user sets.
    const Row rows[] = {
        { "Previous preset", Role::button, nullptr, true, "Loads the preset before this one" },
        { "Preset", Role::comboBox, "", true, "The preset the controls come from" },
        { "Next preset", Role::button, nullptr, true, "Loads the preset after this one" },
        { "Save preset", Role::button, nullptr, true, "Saves the settings as a preset of your" },
        { "Settings A", Role::button, nullptr, true, "Shows settings A." },
        { "Settings B", Role::button, nullptr, true, "Shows settings B." },
        { "Copy settings", Role::button, nullptr, true, "Copies the settings shown to the other" },
        { "Input", Role::slider, "-6.00 dB", false, "Controls the gain of the signal coming in" },
        { "VU Meter", Role::progressBar, "-20.0 dB", true, "Shows the level of the plugin's" },
        { "Mix", Role::slider, "35.00", false, "Blends the track as it came in" },
        { "Quality", Role::toggleButton, "High", true, "Standard is the classic sound." },
        { "Age", Role::slider, "12.00", false, "Constrains the frequency response" },
        { "Hiss Volume", Role::slider, "3.50 dB", false,
          "Controls the volume of synthesized noise" },
        { "Dust Volume", Role::slider, "0.00 dB", false,
          "Controls the volume of synthesized crack" },
        { "Movement", Role::slider, "0.00", false, "Controls the frequency of an LFO" },
        { "Track", Role::toggleButton, "On", true, "Toggles the input from the DAW track" },
        { "Mono", Role::toggleButton, "Off", true, "Sums the signal to mono" },
        { "Clip", Role::toggleButton, "Off", true, "Limits the output volume of the plugin" },
        { "Output", Role::slider, "0.00 dB", false, "Controls the volume of the signal coming o" },
    };

    const auto children = screen.handler().getChildren();
    // Must stop the test on a mismatch, because the loop uses the children's index to read the
    // table.
    ASSERT_EQ(children.size(), std::size(rows));
    for (size_t i = 0; i < children.size(); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE(row.title);
        const auto& control = *children[i];
        EXPECT_EQ(control.getTitle(), row.title);
        EXPECT_EQ(control.getRole(), row.role);
        if (row.value != nullptr)
        {
            // Asserted, not just expected, since the next two lines dereference it.
            ASSERT_NE(control.getValueInterface(), nullptr);
            EXPECT_EQ(control.getValueInterface()->getCurrentValueAsString(), row.value);
            EXPECT_EQ(control.getValueInterface()->isReadOnly(), row.readOnly);
        }
        EXPECT_TRUE(control.getHelp().startsWith(row.helpStart)) << control.getHelp();
        // Each control must hang directly from the editor's handler, with no unnamed group between
        // them for a reader to step through.
        EXPECT_EQ(control.getParent(), &screen.handler());
        if (row.role == Role::toggleButton)
        {
            EXPECT_TRUE(control.getCurrentState().isCheckable());
            // "High" counts as checked because Quality is a two-way switch whose second choice is
            // its on state; "Off" for Mono and Clip means unchecked.
            EXPECT_EQ(control.getCurrentState().isChecked(),
                      juce::String(row.value) == "On" || juce::String(row.value) == "High");
        }
    }

    // The help is what hovering shows (the meter shows nothing on hover).
    for (auto* child : children)
    {
        auto& component = child->getComponent();
        if (&component == &screen.editor->getVUMeter())
            continue;
        SCOPED_TRACE(child->getTitle());
        // A point inside the control, given in the editor's coordinates, which the window's peer
        // works in. A control 90 wide and 120 high is hovered at 45, 40 from its own corner.
        const auto centre = screen.editor->getLocalPoint(
            &component, juce::Point<int>(component.getWidth() / 2, component.getHeight() / 3));
        // Sent through the window's peer, so JUCE finds the component under the pointer itself and
        // raises the enter and move events as for a real mouse. The empty modifiers mean no button
        // is down, which makes it a hover and not a drag.
        screen.editor->getPeer()->handleMouseEvent(
            juce::MouseInputSource::InputSourceType::mouse, centre.toFloat(), {},
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::Time::currentTimeMillis());
        EXPECT_EQ(screen.editor->getDescriptionLabel().getText(), child->getHelp());
    }
}

// Walks the whole ring forwards, once past its end, then backwards, and checks after each key that
// every view of the focus agrees.
TEST(EditorAccessibility, TabAndShiftTabVisitTheControlsInLayoutOrderAndWrapRound)
{
    TessalyoxbloomAudioProcessor processor;
    KeyboardEditor screen(processor);
    // Compares three records of the focus that could drift apart: the component with keyboard
    // focus, the child the accessibility tree reports, and the control the drawn focus mark
    // surrounds. The assertion in it leaves only the lambda, so the walk goes on after a failure.
    const auto expectFocusOn = [&](const juce::String& title)
    {
        SCOPED_TRACE(title);
        EXPECT_EQ(screen.focusedTitle(), title);
        auto* readerFocus = screen.handler().getChildFocus();
        ASSERT_NE(readerFocus, nullptr);
        EXPECT_EQ(readerFocus->getTitle(), title);
        EXPECT_EQ(screen.editor->getFocusMark().getMarkedControl(),
                  juce::Component::getCurrentlyFocusedComponent());
    };

    // No control is focused by the test beforehand, so the first Tab must land on the first title.
    for (const auto& title : layoutOrder)
    {
        EXPECT_TRUE(screen.press(juce::KeyPress::tabKey));
        expectFocusOn(title);
    }
    // One Tab more than there are controls: from "Output" the focus has to return to "Previous
    // preset".
    EXPECT_TRUE(screen.press(juce::KeyPress::tabKey));
    expectFocusOn(layoutOrder[0]);

    const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    // The focus is on the first title here, so the first Shift+Tab wraps to index 18, "Output",
    // and the last ends at index 0 again.
    for (int i = layoutOrder.size() - 1; i >= 0; --i)
    {
        EXPECT_TRUE(screen.press(juce::KeyPress::tabKey, shift));
        expectFocusOn(layoutOrder[i]);
    }

    // The tree lists the controls in the same order.
    juce::StringArray treeOrder;
    for (auto* child : screen.handler().getChildren())
        treeOrder.add(child->getTitle());
    EXPECT_EQ(treeOrder, layoutOrder);
}

// Presses keys on each kind of control and checks both the resulting plain value and the exact
// host events, then does the same for keys that must have no effect.
TEST(EditorAccessibility, KeysMoveTheFocusedControlOneHostEditEach)
{
    TessalyoxbloomAudioProcessor processor;
    KeyboardEditor screen(processor);
    HostEdits edits(processor);

    // Start and expected are plain values. Input spans -20 to 20, so an arrow key moves it by 40 /
    // 100 = 0.4 and a page key by 4. Mix at 99.5 would reach 109.5 with page up and must stop at
    // 100, still as one complete edit.
    struct Case
    {
        const char* control;
        const char* paramID;
        float start;
        int key;
        float expected;
    };
    using K = juce::KeyPress;
    // A step is a hundredth of the range, a big step a tenth.
    const Case cases[] = {
        { "Input", ids::input, 0.0f, K::upKey, 0.4f },
        { "Input", ids::input, 0.0f, K::rightKey, 0.4f },
        { "Input", ids::input, 0.0f, K::downKey, -0.4f },
        { "Input", ids::input, 0.0f, K::leftKey, -0.4f },
        { "Input", ids::input, 0.0f, K::pageUpKey, 4.0f },
        { "Input", ids::input, 0.0f, K::pageDownKey, -4.0f },
        { "Input", ids::input, 0.0f, K::homeKey, -20.0f },
        { "Input", ids::input, 0.0f, K::endKey, 20.0f },
        { "Output", ids::output, 3.0f, K::pageDownKey, -1.0f },
        { "Age", ids::age, 12.0f, K::upKey, 12.3f },
        { "Hiss Volume", ids::hissVolume, -30.0f, K::pageUpKey, -24.0f },
        { "Dust Volume", ids::dustVolume, 10.0f, K::homeKey, -30.0f },
        { "Movement", ids::movement, 5.0f, K::downKey, 4.9f },
        { "Mix", ids::mix, 100.0f, K::pageDownKey, 90.0f },
        { "Mix", ids::mix, 99.5f, K::pageUpKey, 100.0f },
        { "Track", ids::track, 1.0f, K::spaceKey, 0.0f },
        { "Mono", ids::mono, 0.0f, K::returnKey, 1.0f },
        { "Clip", ids::clip, 1.0f, K::spaceKey, 0.0f },
        { "Quality", ids::quality, 0.0f, K::spaceKey, 1.0f },
        { "Quality", ids::quality, 1.0f, K::returnKey, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.control) + " from " + std::to_string(c.start) + ", key "
                     + std::to_string(c.key));
        // Setting the start value can itself reach the listener, so the log is cleared after this
        // and the focus change, just before the key.
        setPlain(processor, c.paramID, c.start);
        focusTarget(screen, c.control).grabKeyboardFocus();
        // A key sent to the wrong control would make the checks below misleading, so the case
        // stops here if the focus did not move.
        ASSERT_EQ(screen.focusedTitle(), c.control);
        edits.take();

        EXPECT_TRUE(screen.press(c.key));
        // The tolerance absorbs the rounding of the trip through the host's normalised 0 to 1
        // range.
        EXPECT_NEAR(plain(processor, c.paramID), c.expected, 1e-4f);
        EXPECT_EQ(edits.take(), oneEdit(c.paramID));
    }

    // Keys that change nothing send nothing: at an end, with a modifier, or not a control's key.
    struct Still
    {
        // One key that must leave its parameter alone. Input at -20 with the down key is already
        // at its end; the up key with Ctrl held is not the fader's own key.
        const char* control;
        const char* paramID;
        float start;
        int key;
        juce::ModifierKeys modifiers;
    };
    const Still stills[] = {
        { "Mix", ids::mix, 100.0f, K::endKey, {} },
        { "Input", ids::input, -20.0f, K::downKey, {} },
        { "Input", ids::input, 0.0f, K::upKey, juce::ModifierKeys::ctrlModifier },
        { "Age", ids::age, 10.0f, K::spaceKey, {} },
        { "Mono", ids::mono, 0.0f, K::upKey, {} },
    };
    for (const auto& s : stills)
    {
        SCOPED_TRACE(std::string(s.control) + ", key " + std::to_string(s.key));
        setPlain(processor, s.paramID, s.start);
        focusTarget(screen, s.control).grabKeyboardFocus();
        edits.take();

        // The result is ignored on purpose: whether the key was consumed is open, only the value
        // and the log matter.
        screen.press(s.key, s.modifiers);
        EXPECT_FLOAT_EQ(plain(processor, s.paramID), s.start);
        // An empty log rules out even a begin and end pair with no value between them, which a
        // host could record as an edit.
        EXPECT_EQ(edits.take(), std::vector<std::string>{});
    }
}

// Drives the controls through their accessibility interfaces alone, with no key or mouse, and
// expects the same single edit that a key press makes.
TEST(EditorAccessibility, AScreenReaderSetsValuesAndTogglesSwitchesOneHostEditEach)
{
    TessalyoxbloomAudioProcessor processor;
    KeyboardEditor screen(processor);
    HostEdits edits(processor);

    // A screen reader steps a fader as the keys do.
    auto& input = *screen.control("Input").getValueInterface();
    EXPECT_EQ(input.getRange().getMinimumValue(), -20.0);
    EXPECT_EQ(input.getRange().getMaximumValue(), 20.0);
    // The interval is what a reader steps by: 0.4 for Input and 0.1 for Movement, equal to the
    // arrow keys' steps in the test above.
    EXPECT_NEAR(input.getRange().getInterval(), 0.4, 1e-9);
    EXPECT_NEAR(screen.control("Movement").getValueInterface()->getRange().getInterval(), 0.1,
                1e-9);

    // Takes plain units, not the normalised range, so this is -3.2 dB.
    input.setValue(-3.2);
    EXPECT_NEAR(plain(processor, ids::input), -3.2f, 1e-4f);
    EXPECT_EQ(edits.take(), oneEdit(ids::input));
    EXPECT_EQ(input.getCurrentValueAsString(), "-3.20 dB");

    auto& mix = *screen.control("Mix").getValueInterface();
    // Text is accepted as a bare number here and with its unit for Input below, so a reader can
    // send back the text it was given.
    mix.setValueAsString("42.5");
    EXPECT_NEAR(plain(processor, ids::mix), 42.5f, 1e-4f);
    EXPECT_EQ(edits.take(), oneEdit(ids::mix));

    input.setValueAsString("7.5 dB");
    EXPECT_NEAR(plain(processor, ids::input), 7.5f, 1e-4f);
    EXPECT_EQ(edits.take(), oneEdit(ids::input));

    // Switches toggle by their actions; their value text is read-only.
    auto& mono = screen.control("Mono");
    // Toggle and press must both flip the switch: this turns Mono on, and the press further down
    // turns it off again.
    EXPECT_TRUE(mono.getActions().invoke(juce::AccessibilityActionType::toggle));
    EXPECT_FLOAT_EQ(plain(processor, ids::mono), 1.0f);
    EXPECT_EQ(edits.take(), oneEdit(ids::mono));
    EXPECT_EQ(mono.getValueInterface()->getCurrentValueAsString(), "On");
    EXPECT_TRUE(mono.getActions().invoke(juce::AccessibilityActionType::press));
    EXPECT_FLOAT_EQ(plain(processor, ids::mono), 0.0f);
    EXPECT_EQ(edits.take(), oneEdit(ids::mono));

    auto& quality = screen.control("Quality");
    // Quality is a choice and not an on/off parameter, yet it must answer the same action, going
    // from index 0 to 1.
    EXPECT_TRUE(quality.getActions().invoke(juce::AccessibilityActionType::toggle));
    EXPECT_FLOAT_EQ(plain(processor, ids::quality), 1.0f);
    EXPECT_EQ(edits.take(), oneEdit(ids::quality));
    EXPECT_EQ(quality.getValueInterface()->getCurrentValueAsString(), "High");

    // The meter only reads.
    auto& meter = *screen.control("VU Meter").getValueInterface();
    // A reader may try to set it all the same; the attempt must reach no parameter.
    meter.setValue(0.0);
    EXPECT_TRUE(meter.isReadOnly());
    EXPECT_EQ(edits.take(), std::vector<std::string>{});
}
