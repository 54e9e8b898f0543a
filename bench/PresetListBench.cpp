// Listing the presets from a folder of 5,000 user presets, as the preset bar lists them on a
// background thread: the folder's names and file types, then each file read to see whether it
// is a readable preset of ours, and the same again with only changed files read.
#include "processor/presets/PresetFile.h"
#include "processor/presets/PresetList.h"

#include <benchmark/benchmark.h>

namespace
{
// A folder of `count` presets with different values, made once and removed at exit.
class PresetFolder
{
public:
    explicit PresetFolder(int count)
    {
        folder.createDirectory();
        auto settings = oxbloom::defaultSettings();
        for (int i = 0; i < count; ++i)
        {
            settings.values[2] = static_cast<float>(i % 30);
            const auto bytes = oxbloom::PresetFile::write(settings);
            folder.getChildFile("User preset " + juce::String(i) + ".vstpreset")
                .replaceWithData(bytes.getData(), bytes.getSize());
        }
    }
    ~PresetFolder() { folder.deleteRecursively(); }

    // A name of its own, beside any other run.
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                  .getChildFile("oxbloom-preset-bench-" + juce::Uuid().toString());
};

const PresetFolder& fiveThousand()
{
    static const PresetFolder presets(5000);
    return presets;
}

void listPresets(benchmark::State& state)
{
    size_t listed = 0;
    for (auto _ : state)
    {
        const auto list = oxbloom::listPresets(fiveThousand().folder);
        listed = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["presets"] = static_cast<double>(listed);
}

void listAndReadPresets(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto list = oxbloom::listPresets(fiveThousand().folder);
        oxbloom::readUserPresets(list);
        benchmark::DoNotOptimize(list.data());
    }
}
// The bar's reading every few seconds while its editor is open: the folder listed again and
// nothing changed since the last reading, so no file is opened.
void listAgainUnchanged(benchmark::State& state)
{
    auto previous = oxbloom::listPresets(fiveThousand().folder);
    oxbloom::readUserPresets(previous);
    for (auto _ : state)
    {
        auto list = oxbloom::listPresets(fiveThousand().folder);
        oxbloom::readUserPresets(list, previous);
        benchmark::DoNotOptimize(list.data());
    }
}
} // namespace

BENCHMARK(listPresets)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(listAndReadPresets)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(listAgainUnchanged)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
