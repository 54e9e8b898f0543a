// libFuzzer target: arbitrary bytes as a saved state. Loading must not crash, hang or allocate
// without bound; bytes that cannot be read change no parameter; saving afterwards always works.
//
// OXBLOOM_WRITE_SEEDS=DIR writes real saved states into DIR as a starting corpus and exits.
#include "FuzzerStart.h"
#include "processor/PluginProcessor.h"

using oxbloom::TessalyoxbloomAudioProcessor;

namespace
{
std::vector<float> parameterValues(TessalyoxbloomAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back(p->getValue());
    return values;
}

void writeSeeds(const juce::File& folder)
{
    folder.createDirectory();
    const auto save = [&](TessalyoxbloomAudioProcessor& processor, const char* name)
    {
        juce::MemoryBlock block;
        processor.getStateInformation(block);
        folder.getChildFile(name).replaceWithData(block.getData(), block.getSize());
    };

    TessalyoxbloomAudioProcessor defaults;
    save(defaults, "defaults.state");

    TessalyoxbloomAudioProcessor edited;
    for (auto* p : edited.getParameters())
        p->setValueNotifyingHost(0.3f);
    edited.storeEditorSize(900, 600);
    save(edited, "edited.state");

    TessalyoxbloomAudioProcessor reloaded;
    juce::MemoryBlock block;
    edited.getStateInformation(block);
    reloaded.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    save(reloaded, "reloaded.state");
}
} // namespace

// The processor stays alive until the process ends, as JUCE does (see FuzzerStart.h).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    oxbloom::test::startFuzzing(writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto* instance = new TessalyoxbloomAudioProcessor();
    auto& processor = *instance;

    const auto before = parameterValues(processor);
    const auto readable = oxbloom::StateFormat::isSafeToRead(data, size);

    processor.setStateInformation(data, static_cast<int>(size));

    const auto after = parameterValues(processor);
    if (!readable && after != before)
        __builtin_trap();
    for (auto value : after)
        if (!std::isfinite(value))
            __builtin_trap();

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    if (saved.getSize() == 0)
        __builtin_trap();
    return 0;
}
