// Opening the editor and painting it once (cold: right after the process's first processor is
// created; after create: half a second later, as a host opens it when the user clicks; warm:
// another editor already holds the pictures), creating and preparing a processor, the resident
// memory a processor adds with its editor closed and open, and the time to paint one frame of a
// film strip as a swept control and the VU meter do. Needs an X server: tools/scripts/bench.sh runs
// it under xvfb-run.
#include "LibspngDecoder.h"
#include "editor/pictures/FilmStripPixelData.h"
#include "editor/pictures/WholePicture.h"
#include "processor/PluginProcessor.h"
#include "support/LibpngReader.h"
#include "support/MessageLoop.h"

#include <BinaryData.h>
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstring>
#include <fstream>
#include <string>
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

// Resident memory in anonymous pages (the heap, decoded pictures) and in pages of files (code and
// embedded pictures, which the kernel can drop and read again).
struct Resident
{
    double anonymousMB = 0, fileMB = 0;
};

Resident residentByKind()
{
    std::ifstream rollup("/proc/self/smaps_rollup");
    Resident resident;
    double total = 0;
    for (std::string key; rollup >> key;)
    {
        double kilobytes = 0;
        if (key == "Rss:" && rollup >> kilobytes)
            total = kilobytes / 1024.0;
        else if (key == "Anonymous:" && rollup >> kilobytes)
            resident.anonymousMB = kilobytes / 1024.0;
        rollup.ignore(256, '\n');
    }
    resident.fileMB = total - resident.anonymousMB;
    return resident;
}

// Each iteration is a process's first processor and editor: the processor, its pictures and the
// cache's copies go before the next.
template <int millisecondsBeforeOpening>
void openFirstEditor(benchmark::State& state)
{
    double createMs = 0, paintMs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = std::make_unique<TessalyoxbloomAudioProcessor>();
        if (millisecondsBeforeOpening > 0)
            oxbloom::test::runMessageLoop(millisecondsBeforeOpening);
        state.ResumeTiming();

        // Open, and paint once: the pictures are opened or decoded when first drawn. The two
        // parts are also counted apart (create_ms, first_paint_ms).
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
        const auto created = juce::Time::getMillisecondCounterHiRes();
        const auto firstPaint = editor->createComponentSnapshot(editor->getLocalBounds());
        benchmark::DoNotOptimize(firstPaint.getPixelData());
        const auto painted = juce::Time::getMillisecondCounterHiRes();

        state.PauseTiming();
        createMs += created - start;
        paintMs += painted - created;
        // The process's first editor: later iterations also count memory the allocator kept.
        if (!state.counters.count("resident_MB"))
            state.counters["resident_MB"] = residentMegabytes();
        editor.reset();
        processor.reset();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();
    }
    state.counters["create_ms"] = benchmark::Counter(createMs, benchmark::Counter::kAvgIterations);
    state.counters["first_paint_ms"] =
        benchmark::Counter(paintMs, benchmark::Counter::kAvgIterations);
}

// Painting a whole open editor whose backdrop is drawn and whose frames are kept: what any
// paint costs, without decoding.
void paintOpenEditor(benchmark::State& state)
{
    TessalyoxbloomAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    benchmark::DoNotOptimize(editor->createComponentSnapshot(editor->getLocalBounds()));
    for (auto _ : state)
    {
        const auto snapshot = editor->createComponentSnapshot(editor->getLocalBounds());
        benchmark::DoNotOptimize(snapshot.getPixelData());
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
// editor's decoder (libdeflate for plain PNGs), and for comparison with libpng row by row (the
// tests' oracle), with libspng where the benchmark was built with it, and with JUCE's PNG loader.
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
        return test::readPngWithLibpng(data, size).value_or(juce::Image());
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

// The resident memory a process gains from one processor whose editor stays closed while the
// message loop turns for a second, then from opening and painting its editor, and once the
// editor has been open for a few seconds. One iteration each: the first processor of the
// process is what a user's host pays.
void residentMemoryAdded(benchmark::State& state)
{
    for (auto _ : state)
    {
        juce::ImageCache::releaseUnusedImages();
        const auto before = residentMegabytes();
        const auto beforeByKind = residentByKind();
        // What the process holds now beyond `before`: in all, and anonymous and file pages apart.
        const auto countAdded = [&](const std::string& when, bool byKind = true)
        {
            state.counters[when + "_added_MB"] = residentMegabytes() - before;
            if (!byKind)
                return;
            const auto now = residentByKind();
            state.counters[when + "_added_anon_MB"] = now.anonymousMB - beforeByKind.anonymousMB;
            state.counters[when + "_added_file_MB"] = now.fileMB - beforeByKind.fileMB;
        };

        auto processor = std::make_unique<TessalyoxbloomAudioProcessor>();
        oxbloom::test::runMessageLoop(1000);
        countAdded("closed", false);

        // Opened and painted once, into an image of the window's size as a host's window is.
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
        countAdded("created");
        const auto snapshot = editor->createComponentSnapshot(editor->getLocalBounds());
        benchmark::DoNotOptimize(snapshot.getPixelData());
        countAdded("open");

        // Then open for eight seconds more: the picture cache lets the full-size background and
        // logo go five to seven seconds after they were last drawn, as the editor keeps what it
        // drew of them.
        oxbloom::test::runMessageLoop(8000);
        countAdded("settled");
        editor.reset();
        processor.reset();
    }
}

// One frame of a film strip drawn into a control's bounds, as the widgets draw it, each
// iteration the next frame of a path through the strip: a knob swept across its 256 frames, or
// the VU needle following a level that rises and falls at 30 frames a second. Arg 0 draws from
// the strip decoded whole (as every picture was before frames were inflated on demand), arg 1
// from the strip as the editor now holds it.
enum class Sweep
{
    knob,
    meter
};

template <Sweep sweep>
void paintStripFrame(benchmark::State& state)
{
    const bool onDemand = state.range(0) != 0;
    const auto* data = sweep == Sweep::knob ? BinaryData::Knob_mid_png : BinaryData::vu_meter_png;
    const auto size = static_cast<size_t>(sweep == Sweep::knob ? BinaryData::Knob_mid_pngSize
                                                               : BinaryData::vu_meter_pngSize);
    const int frames = sweep == Sweep::knob ? 256 : 129;
    const auto strip = onDemand ? *openFilmStrip(data, size) : oxbloom::decodePicture(data, size);
    const auto frameHeight = strip.getHeight() / frames;
    const auto target = sweep == Sweep::knob ? juce::Rectangle<int>(0, 0, 120, 120)
                                             : juce::Rectangle<int>(0, 0, 300, 200);
    juce::Image canvas(juce::Image::ARGB, target.getWidth(), target.getHeight(), true);
    juce::Graphics g(canvas);

    int step = 0;
    for (auto _ : state)
    {
        // The knob: every frame in turn. The meter: a level swinging over the scale every two
        // seconds, one step per 30 Hz refresh.
        const auto frame =
            sweep == Sweep::knob
                ? step % frames
                : static_cast<int>((frames - 1) * 0.5 * (1.0 - std::cos(step * 3.14159265 / 30.0)));
        ++step;
        g.drawImage(strip, target.getX(), target.getY(), target.getWidth(), target.getHeight(), 0,
                    frame * frameHeight, strip.getWidth(), frameHeight);
    }
    state.SetLabel(onDemand ? "frames on demand" : "decoded whole");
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

// First: what the process's first processor adds.
BENCHMARK(residentMemoryAdded)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(openFirstEditor<0>)
    ->Name("openEditorCold")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(openFirstEditor<500>)
    ->Name("openEditorAfterCreate")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(openEditorWhileAnotherIsOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(paintOpenEditor)->Unit(benchmark::kMillisecond);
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
BENCHMARK(createAndPrepare)->Unit(benchmark::kMicrosecond);
BENCHMARK(paintStripFrame<Sweep::knob>)
    ->Name("paintKnobSweepFrame")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(paintStripFrame<Sweep::meter>)
    ->Name("paintVuMeterFrame")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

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
