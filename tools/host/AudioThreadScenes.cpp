// The scenes of the audio-thread command, each run through the loaded plug-in while the checker
// counts what its process calls do.
#include "AudioThreadScenes.h"

#include "PluginHost.h"
#include "PluginState.h"
#include "Vst3Module.h"

#if JUCE_WINDOWS
#include "ImportTableWatch.h"
#else
#include <dlfcn.h>
#endif

#include <iostream>
#include <thread>

namespace oxbloom::host
{
namespace
{
// The checker's entry points: on Linux those of the checker when it is preloaded, the scenes
// running unchecked without it; on Windows those of this program's own watch over the module's
// import table (ImportTableWatch.h), whose report says what it watches or why it cannot.
struct Checker
{
#if JUCE_WINDOWS
    explicit Checker(const juce::File& module)
    {
        if (!watchImports(module.getFullPathName().toWideCharPointer(), report))
            return;
        begin = &beginWatchedSpan;
        end = &endWatchedSpan;
        check = &checkWatchedScene;
    }

    std::string report; // what is watched, or why nothing can be
#else
    Checker()
        : begin(reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "oxbloom_audio_span_begin")))
        , end(reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "oxbloom_audio_span_end")))
        , check(reinterpret_cast<int (*)(const char*)>(
              dlsym(RTLD_DEFAULT, "oxbloom_audio_scene_check")))
    {
    }
#endif

    bool loaded() const
    {
        return begin != nullptr && end != nullptr && check != nullptr;
    }

    void (*begin)() = nullptr;
    void (*end)() = nullptr;
    int (*check)(const char*) = nullptr;
};

class PlayingTransport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(true);
        info.setBpm(120.0);
        info.setTimeInSamples(samples);
        return info;
    }

    juce::int64 samples = 0;
};

struct Scene
{
    const char* name;
    double rate;
    int preparedBlock;
    int deliveredBlock;
    int channels;
    int blocks;
    bool automate = false;
    bool saveAndLoadState = false;
    bool choosePreset = false;
    bool openEditor = false;
    const char* quality = "Standard";
    bool switchQuality = false; // between Standard and High, on the message thread
    bool bypassed = false;
    const char* mix = "100"; // below, the input is kept and blended under the chain
};

// Runs every scene on one audio thread, as a host keeps its audio threads, while the message
// thread runs its loop: preparing, the editor, state and presets are the message thread's work,
// done between blocks. Only the process calls are marked for the checker.
class SceneRunner
{
public:
    SceneRunner(juce::AudioPluginInstance& pluginInstance, const juce::File& presetFile,
                const Checker& audioChecker)
        : instance(pluginInstance)
        , preset(presetFile)
        , checker(audioChecker)
    {
        instance.setPlayHead(&transport);
    }

    ~SceneRunner() { instance.setPlayHead(nullptr); }

    // Returns the number of failed scenes.
    template <size_t N>
    int runAll(const Scene (&scenes)[N])
    {
        int failed = 0;
        std::thread audio(
            [&]
            {
                // The dynamic linker sets up a module's thread-local storage on a thread's first
                // use of it, with malloc; a host's audio thread makes its first calls, and meets
                // its first automation, long before any scene.
                processBlocks(scenes[2], 1, false);
                for (const auto& scene : scenes)
                    failed += run(scene) ? 0 : 1;
                juce::MessageManager::getInstance()->stopDispatchLoop();
            });
        juce::MessageManager::getInstance()->runDispatchLoop();
        audio.join();
        return failed;
    }

private:
    bool run(const Scene& scene)
    {
        bool accepted = false;
        onMessageThread(
            [&]
            {
                setByName("Quality", scene.quality);
                setByName("Mix", scene.mix);
                if (auto* bypass = instance.getBypassParameter())
                    bypass->setValueNotifyingHost(scene.bypassed ? 1.0f : 0.0f);
                accepted = prepare(scene);
                if (accepted && scene.openEditor)
                {
                    editor.reset(instance.createEditorIfNeeded());
                    if (editor != nullptr)
                    {
                        editor->addToDesktop(0);
                        editor->setVisible(true);
                    }
                }
            });
        if (!accepted)
        {
            std::cout << scene.name << ": skipped, the plug-in's format offers no such layout\n";
            return true;
        }

        processBlocks(scene, scene.blocks, true);
        onMessageThread([&] { editor.reset(); });

        if (failure.isNotEmpty())
            std::cout << scene.name << ": " << failure << "\n";
        const auto failed =
            failure.isNotEmpty() || (checker.loaded() && checker.check(scene.name) != 0);
        failure.clear();
        std::cout << scene.name << ": " << (failed ? "FAILED" : "ok") << ", " << scene.blocks
                  << " blocks of " << scene.deliveredBlock << " samples, latency "
                  << instance.getLatencySamples() << std::endl;
        return !failed;
    }

    bool prepare(const Scene& scene)
    {
        instance.releaseResources();
        const auto set =
            scene.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(set);
        layout.outputBuses.add(set);
        const auto accepted = instance.setBusesLayout(layout);
        instance.setRateAndBufferSizeDetails(scene.rate, scene.preparedBlock);
        instance.prepareToPlay(scene.rate, scene.preparedBlock);
        return accepted;
    }

    void processBlocks(const Scene& scene, int blocks, bool marked)
    {
        juce::AudioBuffer<float> buffer(scene.channels, juce::jmax(1, scene.deliveredBlock));
        juce::MidiBuffer midi;
        auto& parameters = instance.getParameters();
        double phase = 0.0;
        for (int block = 0; block < blocks; ++block)
        {
            if (scene.automate)
                for (int p = 0; p < parameters.size(); ++p)
                    parameters[p]->setValue(static_cast<float>((block * 7 + p * 3) % 101) / 100.0f);
            if ((scene.saveAndLoadState || scene.choosePreset) && block % 16 == 8)
                onMessageThread([&] { betweenBlocks(scene); });
            if (scene.switchQuality && block % 8 == 4)
                onMessageThread([&]
                                { setByName("Quality", block % 16 == 4 ? "High" : "Standard"); });

            for (int c = 0; c < scene.channels; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample(
                        c, i,
                        0.3f
                            * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi
                                                          * (phase + i) * 441.0 / scene.rate)));
            phase += scene.deliveredBlock;

            juce::AudioBuffer<float> delivered(buffer.getArrayOfWritePointers(), scene.channels,
                                               scene.deliveredBlock);
            const auto mark = marked && checker.loaded();
            if (mark)
                checker.begin();
            instance.processBlock(delivered, midi);
            if (mark)
                checker.end();
            transport.samples += scene.deliveredBlock;

            // The editor's meter follows audio at the rate a host delivers it.
            if (scene.openEditor)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void setByName(const char* name, const char* text)
    {
        if (auto* parameter = findParameter(instance, name))
            parameter->setValueNotifyingHost(parameter->getValueForText(text));
        else
            failure = juce::String("no parameter ") + name;
    }

    void betweenBlocks(const Scene& scene)
    {
        if (scene.saveAndLoadState)
        {
            juce::MemoryBlock state;
            instance.getStateInformation(state);
            instance.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        }
        if (scene.choosePreset)
        {
            if (instance.getNumPrograms() > 1)
                instance.setCurrentProgram((instance.getCurrentProgram() + 1)
                                           % instance.getNumPrograms());
            else
            {
                try
                {
                    loadState(instance, preset);
                }
                catch (const ToolError& e)
                {
                    failure = e.what();
                }
            }
        }
    }

    // Runs `action` on the message thread and waits for it: the audio thread is between blocks.
    static void onMessageThread(std::function<void()> action)
    {
        juce::WaitableEvent done;
        juce::MessageManager::callAsync(
            [&]
            {
                action();
                done.signal();
            });
        done.wait();
    }

    juce::AudioPluginInstance& instance;
    juce::File preset;
    juce::String failure; // what went wrong between blocks, written on the message thread
    const Checker& checker;
    PlayingTransport transport;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

std::unique_ptr<juce::AudioPluginInstance> loadPlugin(const juce::File& bundle,
                                                      const juce::File& preset, juce::String& error)
{
#if JUCE_PLUGINHOST_LV2
    if (bundle.hasFileExtension("lv2"))
    {
        juce::LV2PluginFormat format;
        juce::FileSearchPath path(bundle.getParentDirectory().getFullPathName());
        if (preset.isDirectory())
            path.add(preset);
        const auto found = format.searchPathsForPlugins(path, false, false);
        juce::OwnedArray<juce::PluginDescription> descriptions;
        if (!found.isEmpty())
            format.findAllTypesForFile(descriptions, found[0]);
        if (descriptions.isEmpty())
        {
            error = "no LV2 plug-in in " + bundle.getFullPathName();
            return nullptr;
        }
        return format.createInstanceFromDescription(*descriptions[0], 48000.0, 512, error);
    }
#else
    juce::ignoreUnused(preset); // only an LV2 takes its presets' folder here
#endif
    Host host;
    return host.load(bundle, 48000.0, 512, error);
}
} // namespace

int runAudioThreadScenes(const juce::File& bundle, const juce::File& preset)
{
    juce::String error;
    auto instance = loadPlugin(bundle, preset, error);
    if (instance == nullptr)
    {
        std::cerr << "error: " << error << "\n";
        return -1;
    }
    instance->enableAllBuses();

#if JUCE_WINDOWS
    const Checker checker(moduleBinaryOf(bundle));
    if (!checker.loaded())
    {
        std::cerr << "error: the audio-thread checker cannot watch the plug-in: " << checker.report
                  << "\n";
        return -1;
    }
    std::cout << checker.report << std::endl;
#else
    Checker checker;
    if (!checker.loaded())
        std::cout << "no audio-thread checker is preloaded: the scenes run unchecked\n";
#endif

    // Long enough for every parameter's ramp, the noise bed and the meter to settle into steady
    // work; the editor's scene runs in real time for about a second.
    const Scene scenes[] = {
        { "steady, 48 kHz, 512 samples", 48000.0, 512, 512, 2, 200 },
        { "steady, 2048 prepared, 64 delivered", 48000.0, 2048, 64, 2, 400 },
        { "every parameter automated, transport playing", 48000.0, 512, 512, 2, 200, true },
        { "state saved and loaded between blocks", 48000.0, 512, 512, 2, 200, false, true },
        { "a preset chosen", 48000.0, 512, 512, 2, 100, false, false, true },
        { "editor open, meter running", 48000.0, 512, 512, 2, 200, false, false, false, true },
        { "prepared again, 44.1 kHz, 256 samples", 44100.0, 256, 256, 2, 200, true },
        { "mono", 48000.0, 512, 512, 1, 200, true },
        { "blocks of 0 samples", 48000.0, 512, 0, 2, 50, true },
        { "High, 48 kHz, 512 samples", 48000.0, 512, 512, 2, 200, false, false, false, false,
          "High" },
        { "High, 2048 prepared, 64 delivered", 48000.0, 2048, 64, 2, 400, false, false, false,
          false, "High" },
        { "High, bypassed", 48000.0, 512, 512, 2, 100, false, false, false, false, "High", false,
          true },
        { "High, mono", 96000.0, 512, 512, 1, 100, false, false, false, false, "High" },
        { "High, every parameter automated", 44100.0, 256, 256, 2, 200, true, false, false, false,
          "High" },
        { "quality switched back and forth", 48000.0, 512, 512, 2, 200, false, false, false, false,
          "Standard", true },
        { "Mix at 50", 48000.0, 512, 512, 2, 200, false, false, false, false, "Standard", false,
          false, "50" },
        { "High, Mix at 50", 48000.0, 512, 512, 2, 200, false, false, false, false, "High", false,
          false, "50" },
    };

    SceneRunner runner(*instance, preset, checker);
    return runner.runAll(scenes);
}
} // namespace oxbloom::host
