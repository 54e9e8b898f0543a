// Opening the editor (cold: the film strips are decoded; warm: another editor already holds them),
// creating and preparing a processor, and the resident memory with an editor open.
// Needs an X server: tools/scripts/bench.sh runs it under xvfb-run.
#include "editor/PictureCache.h"
#include "editor/PictureDecoder.h"
#include "processor/PluginProcessor.h"

#include <BinaryData.h>
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstring>
#include <fstream>
#include <sys/mman.h>

using namespace oxbloom;

namespace
{
double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE))
           / (1024.0 * 1024.0);
}

void openEditorCold(benchmark::State& state)
{
    TessalyoxbloomAudioProcessor processor;
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        benchmark::DoNotOptimize(editor.get());
        state.PauseTiming();
        // The process's first editor: later iterations also count memory the allocator kept.
        if (!state.counters.count("resident_MB"))
            state.counters["resident_MB"] = residentMegabytes();
        editor.reset();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();
    }
}

void openEditorWhileAnotherIsOpen(benchmark::State& state)
{
    TessalyoxbloomAudioProcessor first;
    TessalyoxbloomAudioProcessor second;
    std::unique_ptr<juce::AudioProcessorEditor> open(first.createEditor());
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(second.createEditor());
        benchmark::DoNotOptimize(editor.get());
    }
}

// Where a cold open spends its time: decoding each embedded picture on its own, with the
// editor's decoder and, for comparison, with JUCE's PNG loader.
template <bool withJuceLoader>
void decodePicture(benchmark::State& state)
{
    const auto index = static_cast<int>(state.range(0));
    int size = 0;
    const auto* data = BinaryData::getNamedResource(BinaryData::namedResourceList[index], size);
    state.SetLabel(BinaryData::originalFilenames[index]);
    for (auto _ : state)
    {
        auto image = withJuceLoader
                         ? juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size))
                         : oxbloom::decodePicture(data, static_cast<size_t>(size));
        benchmark::DoNotOptimize(image.getPixelData());
    }
}

// The part of a cold open that decodes the five large pictures side by side.
void preloadLargePictures(benchmark::State& state)
{
    for (auto _ : state)
    {
        preloadPictures({ { BinaryData::Ver_slider_png, BinaryData::Ver_slider_pngSize },
                          { BinaryData::vu_meter_png, BinaryData::vu_meter_pngSize },
                          { BinaryData::Knob_mid_png, BinaryData::Knob_mid_pngSize },
                          { BinaryData::back_a_png, BinaryData::back_a_pngSize },
                          { BinaryData::logo_png, BinaryData::logo_pngSize } });
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();
    }
}

// The floor under any decoder: writing once to as much freshly mapped memory as the largest
// film strip decodes to (104 x 113 664 pixels), with 4 KiB pages or with huge pages.
void writeFreshMemory(benchmark::State& state)
{
    const size_t size = size_t{ 104 } * 113664 * 4;
    for (auto _ : state)
    {
        auto* memory =
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
        {
            state.SkipWithError("mmap failed");
            break;
        }
        if (state.range(0) != 0)
            madvise(memory, size, MADV_HUGEPAGE);
        std::memset(memory, 0x5a, size);
        benchmark::DoNotOptimize(memory);
        munmap(memory, size);
    }
    state.SetLabel(state.range(0) != 0 ? "huge pages" : "4 KiB pages");
}

void createAndPrepare(benchmark::State& state)
{
    for (auto _ : state)
    {
        TessalyoxbloomAudioProcessor processor;
        processor.setRateAndBufferSizeDetails(48000.0, 512);
        processor.prepareToPlay(48000.0, 512);
        benchmark::DoNotOptimize(&processor);
    }
}
} // namespace

BENCHMARK(openEditorCold)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(openEditorWhileAnotherIsOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(decodePicture<false>)
    ->Name("decodePicture")
    ->DenseRange(0, BinaryData::namedResourceListSize - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(decodePicture<true>)
    ->Name("decodePictureWithJuceLoader")
    ->DenseRange(0, BinaryData::namedResourceListSize - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(preloadLargePictures)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(writeFreshMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(createAndPrepare)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
