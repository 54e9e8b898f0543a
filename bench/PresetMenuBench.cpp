// The preset bar with a folder of 5,000 user presets: taking a new list into its menu, and
// opening the menu until its window is on the screen. Needs an X server, like the rest of
// oxbloom_editor_bench.
#include "editor/PresetBar.h"
#include "support/MessageLoop.h"

#include <benchmark/benchmark.h>

using namespace oxbloom;

namespace
{
// The factory presets' twelve names and `count` of the user's.
class ManyPresets : public PresetBarModel
{
public:
    explicit ManyPresets(int count)
    {
        for (int i = 0; i < 12; ++i)
            list.push_back({ "Factory " + juce::String(i), false, true });
        for (int i = 0; i < count; ++i)
            list.push_back({ "Preset " + juce::String(i).paddedLeft('0', 5), true, true });
    }

    std::vector<Entry> list;
    int generation = 0;

    std::vector<Entry> entries() const override { return list; }
    juce::String currentName() const override { return list[12].name; }
    bool isChanged() const override { return false; }
    int currentIndex() const override { return 12; }
    juce::Result load(int) override { return juce::Result::ok(); }
    juce::Result save(const juce::String&) override { return juce::Result::ok(); }
    juce::Result rename(int, const juce::String&) override { return juce::Result::ok(); }
    juce::Result remove(int) override { return juce::Result::ok(); }
    bool isShowingB() const override { return false; }
    void switchAB() override {}
    void copyShownToOther() override {}
};

void presetMenuTakesNewList(benchmark::State& state)
{
    ManyPresets presets(static_cast<int>(state.range(0)));
    PresetBar bar(presets, {});
    bar.setBounds(0, 0, 480, 47);
    for (auto _ : state)
    {
        // A preset saved by a host: the model tells of the new list, and the menu is built
        // again.
        presets.list.back().name = "Preset " + juce::String(++presets.generation);
        presets.onEntriesChanged();
    }
}

// The editor's tick with nothing changed: the bar shows the same list, name and slot.
void presetBarRefreshUnchanged(benchmark::State& state)
{
    ManyPresets presets(static_cast<int>(state.range(0)));
    PresetBar bar(presets, {});
    bar.setBounds(0, 0, 480, 47);
    for (auto _ : state)
        bar.refresh();
}

void presetMenuOpens(benchmark::State& state)
{
    ManyPresets presets(static_cast<int>(state.range(0)));
    PresetBar bar(presets, {});
    bar.setBounds(100, 100, 480, 47);
    bar.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    bar.setVisible(true);
    auto& desktop = juce::Desktop::getInstance();

    for (auto _ : state)
    {
        const auto before = desktop.getNumComponents();
        bar.getMenu().showPopup();
        test::runMessageLoop(5000, [&] { return desktop.getNumComponents() > before; });
        state.PauseTiming();
        juce::PopupMenu::dismissAllActiveMenus();
        test::runMessageLoop(5000, [&] { return desktop.getNumComponents() == before; });
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK(presetMenuTakesNewList)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(presetBarRefreshUnchanged)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(presetMenuOpens)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(10);
