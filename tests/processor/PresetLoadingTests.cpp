// Loading presets into the processor: each changed parameter told to the host as one gesture on
// the message thread, none from the audio thread, the others left alone; the current preset's
// name and whether a control moved away from it; stepping through the list; A/B comparison.
#include "support/EngineFixture.h"

#include "processor/presets/PresetFile.h"

#include <thread>

using namespace oxbloom;
using namespace oxbloom::test;

namespace
{
// What a host sees of the parameters: each call, in order, with the thread it came on.
class HostRecorder final : public juce::AudioProcessorListener
{
public:
    struct Call
    {
        char kind; // b(egin), c(hange), e(nd)
        int parameter;
        std::thread::id thread;
    };

    explicit HostRecorder(juce::AudioProcessor& p)
        : processor(p)
    {
        processor.addListener(this);
    }
    ~HostRecorder() override { processor.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        add('c', index);
    }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        add('b', index);
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        add('e', index);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    // "b0 c0 e0 b2 c2 e2": the calls of each parameter, in the order they came.
    juce::String sequence() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        juce::StringArray words;
        for (const auto& call : calls)
            words.add(juce::String::charToString(call.kind) + juce::String(call.parameter));
        return words.joinIntoString(" ");
    }

    bool allOn(std::thread::id thread) const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return std::all_of(calls.begin(), calls.end(),
                           [&](const Call& call) { return call.thread == thread; });
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        calls.clear();
    }

private:
    void add(char kind, int index)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        calls.push_back({ kind, index, std::this_thread::get_id() });
    }

    juce::AudioProcessor& processor;
    mutable std::mutex mutex;
    std::vector<Call> calls;
};

// The calls a host expects when exactly these parameters (host indices) change.
juce::String gesturesFor(std::initializer_list<int> indices)
{
    juce::StringArray words;
    for (const auto index : indices)
        for (const auto* kind : { "b", "c", "e" })
            words.add(kind + juce::String(index));
    return words.joinIntoString(" ");
}

int indexOf(const char* id)
{
    return indexOfParameter(id);
}

struct PresetProcessor
{
    PresetProcessor()
    {
        folder.createDirectory();
        presets().setUserFolder(folder);
    }
    ~PresetProcessor() { folder.deleteRecursively(); }

    PresetManager& presets() { return processor.getPresets(); }
    ABComparison& comparison() { return processor.getComparison(); }

    // A name of its own: the tests run as parallel processes.
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                  .getChildFile("oxbloom-loading-" + juce::Uuid().toString());
    TessalyoxbloomAudioProcessor processor;
};
} // namespace

TEST(PresetLoading, EachChangedParameterIsOneGestureOnTheMessageThreadAndNoneFromTheAudioThread)
{
    PresetProcessor scene;
    auto& processor = scene.processor;
    prepare(processor, 48000.0, 256);

    // "Dusty 78" from the defaults changes all but Track and Clip (and Mix and Quality).
    std::atomic<bool> running{ true };
    HostRecorder recorder(processor);
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            while (running)
            {
                buffer.clear();
                processBlock(processor, buffer);
            }
        });
    ASSERT_TRUE(scene.presets().loadFactoryPreset(4).wasOk());
    running = false;
    audio.join();

    EXPECT_EQ(recorder.sequence(),
              gesturesFor({ indexOf(ids::input), indexOf(ids::output), indexOf(ids::age),
                            indexOf(ids::hissVolume), indexOf(ids::dustVolume),
                            indexOf(ids::movement), indexOf(ids::mono) }));
    EXPECT_TRUE(recorder.allOn(std::this_thread::get_id()));
    EXPECT_EQ(scene.presets().getCurrentName(), "Dusty 78");
    EXPECT_FALSE(scene.presets().isChanged());

    // Loading it again changes nothing, and tells nothing.
    recorder.clear();
    ASSERT_TRUE(scene.presets().loadFactoryPreset(4).wasOk());
    EXPECT_EQ(recorder.sequence(), "");
}

TEST(PresetLoading, AUserPresetLoadsEveryParameterAndChangedFollowsTheControls)
{
    PresetProcessor scene;
    auto& processor = scene.processor;
    setPlain(processor, ids::age, 11.0f);
    setPlain(processor, ids::mix, 40.0f);
    setPlain(processor, ids::quality, 1.0f);
    ASSERT_TRUE(scene.presets().saveUserPreset("Parallel").wasOk());
    EXPECT_FALSE(scene.presets().isChanged());

    setPlain(processor, ids::mix, 41.0f);
    EXPECT_TRUE(scene.presets().isChanged());

    TessalyoxbloomAudioProcessor other;
    HostRecorder recorder(other);
    ASSERT_TRUE(
        other.getPresets().loadUserPreset(scene.folder.getChildFile("Parallel.vstpreset")).wasOk());
    EXPECT_EQ(recorder.sequence(),
              gesturesFor({ indexOf(ids::age), indexOf(ids::mix), indexOf(ids::quality) }));
    EXPECT_EQ(plain(other, ids::age), 11.0f);
    EXPECT_EQ(plain(other, ids::mix), 40.0f);
    EXPECT_EQ(plain(other, ids::quality), 1.0f);
    EXPECT_EQ(other.getPresets().getCurrentName(), "Parallel");
}

TEST(PresetLoading, ADamagedFileOrACallOffTheMessageThreadChangesNoParameter)
{
    PresetProcessor scene;
    auto& processor = scene.processor;
    auto bytes = PresetFile::write(settingsOf(factoryPresets[5]));
    bytes.setSize(bytes.getSize() / 2);
    const auto damaged = scene.folder.getChildFile("Half.vstpreset");
    damaged.replaceWithData(bytes.getData(), bytes.getSize());

    const auto before = saveState(processor);
    HostRecorder recorder(processor);
    EXPECT_TRUE(scene.presets().loadUserPreset(damaged).failed());

    juce::Result offThread = juce::Result::ok();
    std::thread([&] { offThread = scene.presets().loadFactoryPreset(5); }).join();
    EXPECT_TRUE(offThread.failed());

    EXPECT_EQ(recorder.sequence(), "");
    EXPECT_EQ(saveState(processor), before);
    EXPECT_EQ(scene.presets().getCurrentName(), "");
}

// A host may create the instance on a thread of its own; its editor still loads presets on the
// message thread.
TEST(PresetLoading, AnInstanceCreatedOnAnotherThreadLoadsOnTheMessageThread)
{
    std::unique_ptr<TessalyoxbloomAudioProcessor> processor;
    std::thread([&] { processor = std::make_unique<TessalyoxbloomAudioProcessor>(); }).join();
    EXPECT_TRUE(processor->getPresets().loadFactoryPreset(5).wasOk());
    EXPECT_EQ(processor->getPresets().getCurrentName(), factoryPresets[5].name);
}

// A state the host loads (a project, on a thread of the host's) replaces the settings, so the
// bar names no preset; unreadable bytes change nothing and keep the name, and a preset loaded
// after a state keeps its own.
TEST(PresetLoading, AStateTheHostLoadsForgetsTheCurrentPreset)
{
    PresetProcessor scene;
    TessalyoxbloomAudioProcessor project;
    setPlain(project, ids::age, 7.0f);
    const auto projectState = saveState(project);

    ASSERT_TRUE(scene.presets().loadFactoryPreset(2).wasOk());
    std::thread([&] { loadState(scene.processor, projectState); }).join();
    EXPECT_EQ(scene.presets().getCurrentName(), "");
    EXPECT_FALSE(scene.presets().isChanged());
    EXPECT_EQ(plain(scene.processor, ids::age), 7.0f);

    ASSERT_TRUE(scene.presets().loadFactoryPreset(2).wasOk());
    const char junk[] = "not a state";
    scene.processor.setStateInformation(junk, sizeof(junk));
    EXPECT_EQ(scene.presets().getCurrentName(), factoryPresets[2].name);

    loadState(scene.processor, projectState);
    ASSERT_TRUE(scene.presets().loadFactoryPreset(3).wasOk());
    EXPECT_EQ(scene.presets().getCurrentName(), factoryPresets[3].name);
}

TEST(PresetLoading, NextAndPreviousStepThroughTheListSkippingUnreadableFiles)
{
    PresetProcessor scene;
    ASSERT_TRUE(scene.presets().saveUserPreset("Mine").wasOk());
    scene.folder.getChildFile("Noise.vstpreset").replaceWithText("not a preset");
    scene.presets().refreshList();

    // After the last factory preset comes the user's, then round to the first factory one;
    // the unreadable file is passed over.
    ASSERT_TRUE(
        scene.presets().loadFactoryPreset(static_cast<int>(factoryPresets.size()) - 1).wasOk());
    ASSERT_TRUE(scene.presets().loadNext().wasOk());
    EXPECT_EQ(scene.presets().getCurrentName(), "Mine");
    ASSERT_TRUE(scene.presets().loadNext().wasOk());
    EXPECT_EQ(scene.presets().getCurrentName(), factoryPresets[0].name);
    ASSERT_TRUE(scene.presets().loadPrevious().wasOk());
    EXPECT_EQ(scene.presets().getCurrentName(), "Mine");
}

TEST(PresetLoading, ABKeepsBothSettingsSwitchesWithGesturesAndCopiesAToB)
{
    PresetProcessor scene;
    auto& processor = scene.processor;
    auto& ab = scene.comparison();
    const auto fresh = saveState(processor);

    ASSERT_TRUE(scene.presets().loadFactoryPreset(2).wasOk()); // Worn Vinyl, in A
    const auto slotA = saveState(processor);

    // B starts as A: switching changes nothing, and the name follows.
    HostRecorder recorder(processor);
    ASSERT_TRUE(ab.select(ABComparison::Slot::b).wasOk());
    EXPECT_EQ(ab.getActiveSlot(), ABComparison::Slot::b);
    EXPECT_EQ(recorder.sequence(), "");
    EXPECT_EQ(scene.presets().getCurrentName(), "Worn Vinyl");

    setPlain(processor, ids::age, 29.0f);
    setPlain(processor, ids::mix, 60.0f);
    EXPECT_TRUE(scene.presets().isChanged());
    const auto slotB = saveState(processor);

    recorder.clear();
    ASSERT_TRUE(ab.select(ABComparison::Slot::a).wasOk());
    EXPECT_EQ(recorder.sequence(), gesturesFor({ indexOf(ids::age), indexOf(ids::mix) }));
    EXPECT_EQ(saveState(processor), slotA);
    EXPECT_FALSE(scene.presets().isChanged());

    ASSERT_TRUE(ab.toggle().wasOk());
    EXPECT_EQ(saveState(processor), slotB);
    EXPECT_TRUE(scene.presets().isChanged());

    // Copying A into the active B loads it; back in A, B holds it too.
    ASSERT_TRUE(ab.copyAToB().wasOk());
    EXPECT_EQ(saveState(processor), slotA);
    ASSERT_TRUE(ab.select(ABComparison::Slot::a).wasOk());
    EXPECT_EQ(saveState(processor), slotA);
    ASSERT_TRUE(scene.presets().loadFactoryPreset(0).wasOk());
    ASSERT_TRUE(ab.copyAToB().wasOk());
    ASSERT_TRUE(ab.select(ABComparison::Slot::b).wasOk());
    EXPECT_EQ(scene.presets().getCurrentName(), factoryPresets[0].name);

    // Nothing of the slots is in the state: a fresh instance at the same settings saves alike.
    TessalyoxbloomAudioProcessor plainInstance;
    loadState(plainInstance, saveState(processor));
    EXPECT_EQ(saveState(plainInstance), saveState(processor));
    EXPECT_NE(fresh, saveState(processor));
}
