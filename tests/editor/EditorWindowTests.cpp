// The editor as a real window in an X server: its size rules and their persistence, hover
// descriptions through the framework's own mouse dispatch, and the meter's refresh.
#include "support/EngineFixture.h"
#include "support/MessageLoop.h"

#include "editor/EditorSize.h"
#include "editor/PluginEditor.h"

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
using Editor = TessalyoxbloomAudioProcessorEditor;

// Takes ownership of the editor that createEditor returns as a raw pointer. Callers declare the
// processor before the editor, so that the editor is destroyed first. A missing editor or one of
// another type throws, which ends the test there instead of at a null pointer later.
std::unique_ptr<Editor> openEditor(TessalyoxbloomAudioProcessor& processor)
{
    auto* editor = dynamic_cast<Editor*>(processor.createEditor());
    if (editor == nullptr)
        throw std::runtime_error("createEditor gave no TessalyoxbloomAudioProcessorEditor");
    return std::unique_ptr<Editor>(editor);
}

// The expected sizes are worked out from the display the test runs on, so they are not tied to one
// resolution. A primary display must exist, since its pointer is used unchecked.
float displayWidth()
{
    return static_cast<float>(
        juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getWidth());
}
} // namespace

TEST(EditorWindow, OpensAtTheDisplaysDefaultSizeWithLimitsAndAFixedAspectRatio)
{
    TessalyoxbloomAudioProcessor processor;
    auto editor = openEditor(processor);
    const auto rules = editorSizeRulesFor(displayWidth(), 1.5, 0.75);

    // The rules keep the default size with its fraction, while a component has whole pixels, hence
    // the casts that truncate.
    EXPECT_EQ(editor->getWidth(), static_cast<int>(rules.defaultWidth));
    EXPECT_EQ(editor->getHeight(), static_cast<int>(rules.defaultHeight));
    EXPECT_TRUE(editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 1.5);
    EXPECT_EQ(constrainer->getMinimumWidth(), rules.minimumWidth);
    EXPECT_EQ(constrainer->getMinimumHeight(), rules.minimumHeight);
    EXPECT_EQ(constrainer->getMaximumWidth(), rules.maximumWidth);
    EXPECT_EQ(constrainer->getMaximumHeight(), rules.maximumHeight);
}

// The size is stored in the processor before the editor is opened, because opening is the moment
// at which it is read and corrected.
TEST(EditorWindow, ReopensAtTheStoredSizeOrACorrectedOne)
{
    const auto rules = editorSizeRulesFor(displayWidth(), 1.5, 0.75);
    struct Case
    {
        const char* name;
        float savedWidth;
        float savedHeight;
        int expectedWidth;
        int expectedHeight;
    };
    // A width of 0 means that nothing was stored, so the 500 beside it is ignored and both
    // defaults apply. The last row takes its height from the corrected width: a minimum of 655
    // gives 436. The first row needs a display whose limits admit 1200, as those of the widths
    // listed in the EditorSize test do.
    const Case cases[] = {
        { "stored 3:2 size", 1200.0f, 800.0f, 1200, 800 },
        { "never stored", 0.0f, 500.0f, static_cast<int>(rules.defaultWidth),
          static_cast<int>(rules.defaultHeight) },
        { "larger than the limits", 5000.0f, 3000.0f, rules.maximumWidth, rules.maximumHeight },
        { "smaller than the limits", 300.0f, 200.0f, rules.minimumWidth,
          static_cast<int>(rules.minimumWidth / 1.5) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TessalyoxbloomAudioProcessor processor;
        processor.storeEditorSize(static_cast<int>(c.savedWidth), static_cast<int>(c.savedHeight));
        auto editor = openEditor(processor);
        EXPECT_EQ(editor->getWidth(), c.expectedWidth);
        // One pixel of tolerance, since a height derived from a whole width through the 3:2 ratio
        // can round either way.
        EXPECT_NEAR(editor->getHeight(), c.expectedHeight, 1);
        EXPECT_EQ(editor->getConstrainer()->getMaximumWidth(), rules.maximumWidth);
    }

    // Off the 3:2 ratio: the constrainer restores it.
    TessalyoxbloomAudioProcessor processor;
    // The ratio here is 2.0. Only the restored ratio is checked, so the constrainer may change
    // either side to reach it.
    processor.storeEditorSize(1200, 600);
    auto editor = openEditor(processor);
    EXPECT_NEAR(static_cast<double>(editor->getWidth()) / editor->getHeight(), 1.5, 0.01);
}

// A resize is recorded in two places, the variables tree that is saved with the project and the
// size the processor itself remembers. The first half checks that they agree, the second that the
// latter works without the former.
TEST(EditorWindow, EveryResizeStoresTheSizeEvenWhenTheTreeIsInvalid)
{
    TessalyoxbloomAudioProcessor processor;
    auto editor = openEditor(processor);
    editor->setSize(900, 600);

    // The type is checked before the value because a var holding text or a double would also
    // convert to 900 below.
    EXPECT_TRUE(processor.getSavedState().getVariables()["width"].isInt());
    EXPECT_EQ(static_cast<int>(processor.getSavedState().getVariables()["width"]), 900);
    EXPECT_EQ(static_cast<int>(processor.getSavedState().getVariables()["height"]), 600);
    EXPECT_EQ(processor.getStoredEditorSize().x, 900.0f);
    EXPECT_EQ(processor.getStoredEditorSize().y, 600.0f);

    // After unreadable state the tree is gone, but the instance still remembers the size.
    processor.setStateInformation(nullptr, 0);
    editor->setSize(1050, 700);
    // The resize must not bring the tree back: it stays invalid while the remembered size moves on
    // to 1050 by 700.
    EXPECT_FALSE(processor.getSavedState().getVariables().isValid());
    EXPECT_EQ(processor.getStoredEditorSize().x, 1050.0f);
    EXPECT_EQ(processor.getStoredEditorSize().y, 700.0f);
}

TEST(EditorWindow, ASizeSavedWithTheProjectReopensInANewInstance)
{
    juce::MemoryBlock state;
    {
        TessalyoxbloomAudioProcessor processor;
        auto editor = openEditor(processor);
        editor->setSize(900, 600);
        // The editor is closed before saving, so the size has to come from the processor and not
        // from an open window.
        editor.reset();
        state = saveState(processor);
    }

    TessalyoxbloomAudioProcessor restored;
    // The state is loaded before the editor is opened, as the editor takes its initial size from
    // the processor. The first instance is already gone, leaving the memory block as the only
    // carrier.
    loadState(restored, state);
    EXPECT_EQ(restored.getStoredEditorSize().x, 900.0f);
    auto editor = openEditor(restored);
    EXPECT_EQ(editor->getWidth(), 900);
    EXPECT_EQ(editor->getHeight(), 600);
}

TEST(EditorWindow, ControlsAreBuiltFromTheParameterListsAndFollowTheirValues)
{
    TessalyoxbloomAudioProcessor processor;
    // Set before the editor exists, so the checks below show that controls take over the current
    // values when they are built, without waiting for a change.
    setPlain(processor, ids::age, 12.0f);
    setPlain(processor, ids::mono, 1.0f);
    setPlain(processor, ids::mix, 35.0f);
    auto editor = openEditor(processor);

    // The counts are asserted, not just expected, because the lines below index into these lists.
    // The positions matter too: dial 0 is age, dial 1 the hiss volume and button 1 mono.
    ASSERT_EQ(editor->getGainFaders().size(), 2);
    ASSERT_EQ(editor->getEffectDials().size(), 4);
    ASSERT_EQ(editor->getMixDials().size(), 1);
    ASSERT_EQ(editor->getToggleButtons().size(), 3);
    EXPECT_EQ(editor->getGainFaders()[0]->getName(), "Input");
    EXPECT_EQ(editor->getEffectDials()[3]->getName(), "Movement");
    EXPECT_EQ(editor->getEffectDials()[0]->getValue(), 12.0);
    EXPECT_TRUE(editor->getToggleButtons()[1]->getButton().getToggleState());
    auto& mix = *editor->getMixDials()[0];
    EXPECT_EQ(mix.getName(), "Mix");
    EXPECT_EQ(mix.getValue(), 35.0);
    EXPECT_EQ(mix.getRange(), juce::Range<double>(0.0, 100.0));

    // Moving a control moves its parameter.
    editor->getEffectDials()[1]->setValue(-7.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(plain(processor, ids::hissVolume), -7.5f);
    mix.setValue(80.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(plain(processor, ids::mix), 80.0f);
}

// Quality is a switch of two choices captioned with the one it stands at: it follows the
// parameter (from a host, a state) and a click moves the parameter.
TEST(EditorWindow, TheQualitySwitchShowsTheChoiceAndAClickMakesIt)
{
    TessalyoxbloomAudioProcessor processor;
    auto editor = openEditor(processor);
    ASSERT_EQ(editor->getChoiceSwitches().size(), 1);
    auto& quality = *editor->getChoiceSwitches()[0];
    // Looks the label up among the switch's children on each call, so it gives the text shown at
    // that moment, or an empty string if there is no label.
    const auto caption = [&]
    {
        for (auto* child : quality.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return label->getText();
        return juce::String();
    };
    EXPECT_EQ(caption(), "Standard");
    EXPECT_FALSE(quality.getButton().getToggleState());

    setPlain(processor, ids::quality, 1.0f);
    // Lets pending messages be handled until the caption changes or the limit is reached. The
    // result of the wait is not used, so a timeout shows up in the expectations that follow.
    runMessageLoop(200, [&] { return caption() == "High"; });
    EXPECT_TRUE(quality.getButton().getToggleState());
    EXPECT_EQ(caption(), "High");

    // JUCE delivers triggerClick through the message queue, so the parameter moves only once the
    // loop below has run. The switch stands at High, so this click takes it back to Standard.
    quality.getButton().triggerClick();
    runMessageLoop(200, [&] { return plain(processor, ids::quality) == 0.0f; });
    EXPECT_FLOAT_EQ(plain(processor, ids::quality), 0.0f);
    EXPECT_EQ(caption(), "Standard");
}

namespace
{
// Moves the pointer through the editor's window the way the X server reports it, so enter and
// exit reach the listeners through JUCE's own dispatch.
class OnScreenEditor
{
public:
    explicit OnScreenEditor(TessalyoxbloomAudioProcessor& processor)
        : editor(openEditor(processor))
    {
        // Fixes the size at which the tests' pointer positions are meant. Adding the editor to the
        // desktop then creates the peer that moveTo sends its events to.
        editor->setSize(1200, 800);
        editor->addToDesktop(0);
        editor->setVisible(true);
    }

    // Takes the window off the desktop while the editor still exists, as the member is destroyed
    // only after this body has run.
    ~OnScreenEditor() { editor->removeFromDesktop(); }

    // The peer expects positions relative to the editor, so the offset is converted from the
    // target's own coordinates. The empty modifiers mean that no button is held, which makes the
    // event a hover and not a drag.
    void moveTo(const juce::Component& target, juce::Point<int> offsetInTarget)
    {
        const auto position = editor->getLocalPoint(&target, offsetInTarget).toFloat();
        editor->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                                            position, {}, juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation,
                                            juce::Time::currentTimeMillis());
    }

    // The centre suits targets without a text box or other child in the way; for the rest the
    // tests pass an offset.
    void moveTo(const juce::Component& target)
    {
        moveTo(target, target.getLocalBounds().getCentre());
    }

    juce::String description() const { return editor->getDescriptionLabel().getText(); }

    std::unique_ptr<Editor> editor;
};
} // namespace

TEST(EditorWindow, HoverShowsTheDescriptionOfTheControlUnderThePointer)
{
    TessalyoxbloomAudioProcessor processor;
    OnScreenEditor screen(processor);
    auto& editor = *screen.editor;
    const auto& hiss = *editor.getEffectDials()[1];
    const auto& output = *editor.getGainFaders()[1];
    auto& mono = *editor.getToggleButtons()[1];

    // The meter has no description, so it serves as neutral ground: the text must be empty here at
    // first and again after a control has been left.
    screen.moveTo(editor.getVUMeter());
    EXPECT_EQ(screen.description(), "");

    screen.moveTo(hiss, { hiss.getWidth() / 2, hiss.getHeight() / 3 });
    EXPECT_EQ(screen.description(), "Controls the volume of synthesized noise modeling the hiss of "
                                    "tape and vintage audio equipment.");

    const auto& movement = *editor.getEffectDials()[3];
    // Goes straight from one dial to another, so the new text has to replace the old one even
    // though the exit and the enter come from the same move.
    screen.moveTo(movement, { movement.getWidth() / 2, movement.getHeight() / 3 });
    EXPECT_EQ(screen.description(),
              "Controls the frequency of an LFO modulating the amplitude of the hiss.");

    screen.moveTo(editor.getVUMeter());
    EXPECT_EQ(screen.description(), "");

    // On the 90 by 480 fader this is the point (45, 160), well above the text box, which the later
    // move reaches at (45, 476).
    screen.moveTo(output, { output.getWidth() / 2, output.getHeight() / 3 });
    EXPECT_EQ(screen.description(),
              "Controls the volume of the signal coming out of the plugin (master volume).");

    // The fader's text box is a child of the fader: moving onto it counts as leaving the fader.
    screen.moveTo(output, { output.getWidth() / 2, output.getHeight() - 4 });
    EXPECT_EQ(screen.description(), "");

    // Aims at the inner button, the child that covers the switch's centre and receives the pointer
    // there.
    screen.moveTo(mono.getButton());
    EXPECT_EQ(screen.description(),
              "Sums the signal to mono in case you REALLY want that old-school recording vibe.");

    const auto& mix = *editor.getMixDials()[0];
    screen.moveTo(mix, { mix.getWidth() / 2, mix.getHeight() / 3 });
    EXPECT_TRUE(screen.description().startsWith("Blends the track as it came in"))
        << screen.description();
}

// The timer callback is called by hand, so the meter refreshes at known points in the audio and
// the message loop is not needed. Blocks of 480 samples at 48000 Hz last 10 ms, which makes the
// times below easy to count.
TEST(EditorWindow, TheMeterFollowsThePublishedLevel)
{
    TessalyoxbloomAudioProcessor processor;
    prepare(processor, 48000.0, 480);
    auto editor = openEditor(processor);
    auto& slider = editor->getVUMeter().getMeterSlider();
    // Turns the slider's position into the picture shown, using a strip of 129 frames without an
    // image, since only the index is wanted.
    auto frame = [&]
    {
        return tessaly_gui::FilmStrip({}, 129).frameIndexFor(
            static_cast<float>(slider.valueToProportionOfLength(slider.getValue())));
    };

    editor->timerCallback();
    // The published level of -100 dB lies below the meter's scale, so the slider rests at its
    // lower end, -20, which is frame 0.
    EXPECT_EQ(slider.getValue(), -20.0) << "before the first block";
    EXPECT_EQ(processor.getOutputLevelDecibels(), -100.0f);
    EXPECT_EQ(frame(), 0);

    // A loud input through the clipper, lifted by the output gain to just under 1.0 per sample.
    setPlain(processor, ids::age, 0.0f);
    // About 0.26 dB, the gain that lifts 0.97 to 1.0, so the meter should read close to 0 dB.
    setPlain(processor, ids::output, 20.0f * std::log10(1.0f / 0.97f));
    run(processor, constant(2.0f), 4800, 480);
    editor->timerCallback();
    EXPECT_NEAR(slider.getValue(), 0.0, 0.05);
    EXPECT_EQ(frame(), 98);

    // Then 20.3 dB quieter, still every sample at the same magnitude so each block's peak is
    // the same: the level falls linearly in amplitude over half a second, below -20 dB at 0.5 s.
    setPlain(processor, ids::output, -20.0f);
    // 25 blocks are 0.25 s, half of the fall. The amplitude is then midway between 1.0 and 0.097,
    // about 0.55 or -5 dB, still clearly on the scale.
    run(processor, constant(2.0f), 480 * 25, 480);
    editor->timerCallback();
    EXPECT_GT(frame(), 0) << "still falling after a quarter second";
    // With these 27 blocks the total is 0.52 s, just past the end of the fall. The level has
    // settled at about 0.097, or -20.3 dB, which is under the scale's lower end.
    run(processor, constant(2.0f), 480 * 27, 480);
    editor->timerCallback();
    EXPECT_EQ(frame(), 0);
}

TEST(EditorWindow, OpeningAndClosingWhileAudioRunsIsSafe)
{
    TessalyoxbloomAudioProcessor processor;
    prepare(processor, 48000.0, 256);
    // One processor outlives a hundred editors. Each cycle opens a new one, processes a block,
    // refreshes the meter once and destroys the editor at the closing brace, so anything an editor
    // leaves registered with the processor would be met by the next cycle.
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        auto editor = openEditor(processor);
        run(processor, sine(440.0, 48000.0, 0.5f), 256, 256);
        editor->timerCallback();
    }
    EXPECT_EQ(processor.getActiveEditor(), nullptr);
}
