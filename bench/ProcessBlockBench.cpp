// Cost of processBlock per stereo sample frame, and the real-time factor it allows, across
// sample rates, block sizes and settings. Counters: ns_per_frame and realtime_x.
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

using namespace oxbloom;

namespace
{
void setPlain(TessalyoxbloomAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.getValueTreeState().getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

// Arguments: sample rate, prepared block size, delivered block size, Movement.
void processBlock(benchmark::State& state)
{
    const auto rate = static_cast<double>(state.range(0));
    const auto prepared = static_cast<int>(state.range(1));
    const auto delivered = static_cast<int>(state.range(2));

    TessalyoxbloomAudioProcessor processor;
    setPlain(processor, ids::movement, static_cast<float>(state.range(3)));
    processor.setRateAndBufferSizeDetails(rate, prepared);
    processor.prepareToPlay(rate, prepared);

    juce::AudioBuffer<float> buffer(2, delivered);
    juce::MidiBuffer midi;
    juce::Random random(1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < delivered; ++i)
            buffer.setSample(c, i, random.nextFloat() - 0.5f);
    const juce::AudioBuffer<float> input(buffer);

    for (auto _ : state)
    {
        buffer.makeCopyOf(input, true);
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }

    const double frames = static_cast<double>(state.iterations()) * delivered;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    state.counters["ns_per_frame"] = benchmark::Counter(
        frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter(frames / rate, benchmark::Counter::kIsRate);
}

void arguments(benchmark::internal::Benchmark* b)
{
    for (int64_t rate : { 44100, 48000, 96000 })
        for (int64_t block : { 64, 512, 2048 })
            for (int64_t movement : { 0, 10 })
                b->Args({ rate, block, block, movement });

    // Prepared for 2048 but delivered 64 at a time: the generator still fills 2048 per block.
    b->Args({ 48000, 2048, 64, 0 });
}
} // namespace

BENCHMARK(processBlock)->Apply(arguments)->ArgNames({ "rate", "prepared", "block", "movement" });

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
