// Cost of processBlock per stereo sample frame, and the real-time factor it allows, across
// sample rates, block sizes and settings. Counters: ns_per_frame and realtime_x.
// engineOverReference runs the engine and the plain sample-by-sample version it replaced
// (tests/reference) in alternating batches on the same input; counters: speedup (the engine's
// throughput over the plain one's) and instances_per_core for each (seconds of audio per CPU
// second, so how many instances one core runs in real time).
#include "processor/PluginProcessor.h"
#include "reference/Chain.h"
#include "support/ProcessorFixture.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <ctime>

using namespace oxbloom;
using oxbloom::test::plain;
using oxbloom::test::setPlain;

namespace
{
// The settings the processor hands its chain, for the plain version to run with.
ChainSettings settingsOf(TessalyoxbloomAudioProcessor& processor)
{
    return { plain(processor, ids::input),         plain(processor, ids::output),
             plain(processor, ids::age),           plain(processor, ids::hissVolume),
             plain(processor, ids::dustVolume),    plain(processor, ids::movement),
             plain(processor, ids::track) != 0.0f, plain(processor, ids::mono) != 0.0f,
             plain(processor, ids::clip) != 0.0f,  plain(processor, ids::mix) };
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

juce::AudioBuffer<float> randomInput(int numSamples)
{
    juce::AudioBuffer<float> input(2, numSamples);
    juce::Random random(1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            input.setSample(c, i, random.nextFloat() - 0.5f);
    return input;
}

// Arguments: sample rate, prepared block size, delivered block size, Movement, the quality
// (0 Standard, 1 High) and Mix.
struct BenchCase
{
    explicit BenchCase(const benchmark::State& state)
        : rate(static_cast<double>(state.range(0)))
        , prepared(static_cast<int>(state.range(1)))
        , delivered(static_cast<int>(state.range(2)))
        , input(randomInput(delivered))
    {
        setPlain(processor, ids::movement, static_cast<float>(state.range(3)));
        if (state.range(4) != 0)
            setPlain(processor, ids::quality, 1.0f);
        setPlain(processor, ids::mix, static_cast<float>(state.range(5)));
        processor.setRateAndBufferSizeDetails(rate, prepared);
        processor.prepareToPlay(rate, prepared);
    }

    double rate;
    int prepared;
    int delivered;
    TessalyoxbloomAudioProcessor processor;
    const juce::AudioBuffer<float> input;
};

void processBlock(benchmark::State& state)
{
    BenchCase bench(state);
    juce::AudioBuffer<float> buffer(bench.input);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf(bench.input, true);
        bench.processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }

    const double frames = static_cast<double>(state.iterations()) * bench.delivered;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    state.counters["ns_per_frame"] = benchmark::Counter(
        frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] =
        benchmark::Counter(frames / bench.rate, benchmark::Counter::kIsRate);
}

void engineOverReference(benchmark::State& state)
{
    BenchCase bench(state);
    reference::Chain plain;
    plain.setSettings(settingsOf(bench.processor));
    plain.prepare({ bench.rate, static_cast<juce::uint32>(bench.prepared), 2 });

    juce::AudioBuffer<float> buffer(bench.input);
    juce::MidiBuffer midi;
    const auto plainSettings = settingsOf(bench.processor);

    // Batches of about 20 ms of audio each, so reading the clock costs nothing that shows.
    const int batch = juce::jmax(1, static_cast<int>(0.02 * bench.rate) / bench.delivered);
    double engineSeconds = 0.0, plainSeconds = 0.0;

    for (auto _ : state)
    {
        const double start = threadCpuSeconds();
        for (int b = 0; b < batch; ++b)
        {
            buffer.makeCopyOf(bench.input, true);
            juce::ScopedNoDenormals noDenormals;
            plain.process(buffer, plainSettings);
            benchmark::DoNotOptimize(buffer.getReadPointer(0));
        }
        const double middle = threadCpuSeconds();
        for (int b = 0; b < batch; ++b)
        {
            buffer.makeCopyOf(bench.input, true);
            bench.processor.processBlock(buffer, midi);
            benchmark::DoNotOptimize(buffer.getReadPointer(0));
        }
        const double end = threadCpuSeconds();

        plainSeconds += middle - start;
        engineSeconds += end - middle;
        state.SetIterationTime(end - middle);
    }

    const double audioSeconds =
        static_cast<double>(state.iterations()) * batch * bench.delivered / bench.rate;
    state.counters["speedup"] = plainSeconds / engineSeconds;
    state.counters["instances_per_core"] = audioSeconds / engineSeconds;
    state.counters["reference_instances_per_core"] = audioSeconds / plainSeconds;
}

void arguments(benchmark::internal::Benchmark* b)
{
    for (int64_t rate : { 44100, 48000, 96000 })
        for (int64_t block : { 64, 512, 2048 })
            for (int64_t movement : { 0, 10 })
                for (int64_t quality : { 0, 1 })
                    b->Args({ rate, block, block, movement, quality, 100 });

    // Prepared for 2048 but delivered 64 at a time: Standard's generator still fills 2048 per
    // block; High's makes what is delivered.
    for (int64_t quality : { 0, 1 })
        b->Args({ 48000, 2048, 64, 0, quality, 100 });

    // Mix below 100 keeps and blends the input; at 100 it costs nothing.
    for (int64_t quality : { 0, 1 })
        b->Args({ 48000, 512, 512, 0, quality, 50 });
}

// The two cases the engine's speed is judged on, with Movement off and on.
void comparedCases(benchmark::internal::Benchmark* b)
{
    for (int64_t movement : { 0, 10 })
    {
        b->Args({ 48000, 512, 512, movement, 0, 100 });
        b->Args({ 48000, 2048, 64, movement, 0, 100 });
    }
}
} // namespace

BENCHMARK(processBlock)
    ->Apply(arguments)
    ->ArgNames({ "rate", "prepared", "block", "movement", "high", "mix" });
BENCHMARK(engineOverReference)
    ->Apply(comparedCases)
    ->ArgNames({ "rate", "prepared", "block", "movement", "high", "mix" })
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
