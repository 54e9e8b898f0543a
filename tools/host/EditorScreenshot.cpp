#include "EditorScreenshot.h"

namespace oxbloom::host
{
namespace
{
// Drives audio and the capture from timer ticks on the message thread, then stops the loop.
class CaptureSession : private juce::Timer
{
public:
    CaptureSession(juce::AudioPluginInstance& pluginInstance,
                   const ScreenshotOptions& captureOptions)
        : instance(pluginInstance)
        , options(captureOptions)
        , buffer(2, instance.getBlockSize())
    {
    }

    bool run(juce::String& errorOut)
    {
        editor.reset(instance.createEditorIfNeeded());
        if (editor == nullptr)
        {
            errorOut = "the plug-in has no editor";
            return false;
        }

        editor->setTopLeftPosition(0, 0);
        editor->addToDesktop(juce::ComponentPeer::windowHasDropShadow);
        editor->setVisible(true);

        startTime = juce::Time::getMillisecondCounter();
        startTimer(10);
        juce::MessageManager::getInstance()->runDispatchLoop();

        editor.reset();
        errorOut = error;
        return error.isEmpty();
    }

private:
    // Audio stops after the last block; the capture waits until then and until the editor has
    // had time to show the level the last block left.
    void timerCallback() override
    {
        processAudio();

        if (blocksProcessed < options.audioBlocks
            || juce::Time::getMillisecondCounter() - startTime
                   < static_cast<juce::uint32>(options.settleMilliseconds))
            return;

        // Paint the latest state now and capture on the next tick, once the X server has had
        // the loop's time to take the pixels: a busy machine may not have painted it yet.
        if (!repainted)
        {
            editor->repaint();
            if (auto* peer = editor->getPeer())
                peer->performAnyPendingRepaintsNow();
            repainted = true;
            return;
        }

        stopTimer();
        capture();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    // Keeps the plug-in's output level published, as a playing host would.
    void processAudio()
    {
        for (int block = 0; block < 4 && blocksProcessed < options.audioBlocks;
             ++block, ++blocksProcessed)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                juce::FloatVectorOperations::fill(buffer.getWritePointer(c), options.inputLevel,
                                                  buffer.getNumSamples());
            instance.processBlock(buffer, midi);
        }
    }

    void capture()
    {
        auto* peer = editor->getPeer();
        if (peer == nullptr)
        {
            error = "the editor window has no peer";
            return;
        }

        const auto windowId = juce::String(static_cast<juce::int64>(
            reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle())));
        const auto dump =
            options.output.getSiblingFile(options.output.getFileNameWithoutExtension() + ".xwd");

        // Fixed programs, and arguments passed as a list: nothing here goes through a shell.
        if (!runTool({ "/usr/bin/xwd", "-silent", "-id", windowId, "-out", dump.getFullPathName() })
            || !runTool({ "/usr/bin/convert", "xwd:" + dump.getFullPathName(),
                          "png:" + options.output.getFullPathName() }))
            error = "capturing window " + windowId + " failed";

        dump.deleteFile();
    }

    static bool runTool(const juce::StringArray& arguments)
    {
        juce::ChildProcess process;
        return process.start(arguments, 0) && process.waitForProcessToFinish(30000)
               && process.getExitCode() == 0;
    }

    juce::AudioPluginInstance& instance;
    ScreenshotOptions options;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::uint32 startTime = 0;
    int blocksProcessed = 0;
    bool repainted = false;
    juce::String error;
};
} // namespace

bool captureEditor(juce::AudioPluginInstance& instance, const ScreenshotOptions& options,
                   juce::String& error)
{
    CaptureSession session(instance, options);
    return session.run(error);
}
} // namespace oxbloom::host
