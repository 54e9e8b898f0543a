// Opening the editor (cold: right after the process's first processor is created; after create:
// half a second later, as a host opens it when the user clicks; warm: another editor already
// holds the pictures), creating and preparing a processor, and the resident memory with an
// editor open. Needs an X server: tools/scripts/bench.sh runs it under xvfb-run.
#include "LibspngDecoder.h"
#include "editor/PictureDecoder.h"
#include "editor/PlainPngReader.h"
#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"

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

// Each iteration is a process's first processor and editor: the processor, its pictures and the
// cache's copies go before the next.
template <int millisecondsBeforeOpening>
void openFirstEditor(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = std::make_unique<TessalyoxbloomAudioProcessor>();
        if (millisecondsBeforeOpening > 0)
            oxbloom::test::runMessageLoop(millisecondsBeforeOpening);
        state.ResumeTiming();

        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
        benchmark::DoNotOptimize(editor.get());

        state.PauseTiming();
        // The process's first editor: later iterations also count memory the allocator kept.
        if (!state.counters.count("resident_MB"))
            state.counters["resident_MB"] = residentMegabytes();
        editor.reset();
        processor.reset();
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
// editor's decoder (libdeflate for plain PNGs), with libpng row by row, with libspng where the
// benchmark was built with it, and with JUCE's PNG loader.
enum class Decoder
{
    editors,
    libpng,
    libspng,
    juces
};

juce::Image decodeWith(Decoder decoder, const void* data, size_t size)
{
    switch (decoder)
    {
    case Decoder::editors:
        return oxbloom::decodePicture(data, size);
    case Decoder::libpng:
        return readPngWithLibpng(data, size).value_or(juce::Image());
    case Decoder::libspng:
        return decodeWithLibspng(data, size);
    case Decoder::juces:
        break;
    }
    return juce::ImageFileFormat::loadFrom(data, size);
}

template <Decoder decoder>
void decodePicture(benchmark::State& state)
{
    const auto index = static_cast<int>(state.range(0));
    int size = 0;
    const auto* data = BinaryData::getNamedResource(BinaryData::namedResourceList[index], size);
    state.SetLabel(BinaryData::originalFilenames[index]);
    if (decodeWith(decoder, data, static_cast<size_t>(size)).isNull())
    {
        state.SkipWithError("not decoded");
        return;
    }
    for (auto _ : state)
    {
        auto image = decodeWith(decoder, data, static_cast<size_t>(size));
        benchmark::DoNotOptimize(image.getPixelData());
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

// What a process's first processor adds to its creation: the shared picture loader, which only
// schedules its start.
void createPictureLoader(benchmark::State& state)
{
    for (auto _ : state)
    {
        juce::SharedResourcePointer<PictureLoader> loader;
        benchmark::DoNotOptimize(&loader);
    }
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

BENCHMARK(openFirstEditor<0>)
    ->Name("openEditorCold")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(openFirstEditor<500>)
    ->Name("openEditorAfterCreate")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(openEditorWhileAnotherIsOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(decodePicture<Decoder::editors>)
    ->Name("decodePicture")
    ->DenseRange(0, BinaryData::namedResourceListSize - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(decodePicture<Decoder::libpng>)
    ->Name("decodePictureWithLibpng")
    ->DenseRange(0, BinaryData::namedResourceListSize - 1)
    ->Unit(benchmark::kMillisecond);
#if OXBLOOM_BENCH_LIBSPNG
BENCHMARK(decodePicture<Decoder::libspng>)
    ->Name("decodePictureWithLibspng")
    ->DenseRange(0, BinaryData::namedResourceListSize - 1)
    ->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(decodePicture<Decoder::juces>)
    ->Name("decodePictureWithJuceLoader")
    ->DenseRange(0, BinaryData::namedResourceListSize - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(writeFreshMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(createPictureLoader)->Unit(benchmark::kMicrosecond);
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
