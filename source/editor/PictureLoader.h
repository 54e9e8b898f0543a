// Decoding the editor's large pictures ahead of its first opening, so that it opens at once.
#pragma once

#include "editor/PictureCache.h"

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace oxbloom
{
// Every processor holds one through juce::SharedResourcePointer, so a process has one while any
// processor lives. The first processor's schedules decoding on the message thread a moment later
// (startDelayMilliseconds), where there is a display: a scan that creates and destroys an instance
// at once, a host that never runs the message loop, or a process without a display decodes
// nothing. The pictures are decoded on low-priority threads, as many as there are cores (up to one
// per picture), and kept while the loader lives; the last processor's loader stops the threads,
// which notice within a few hundred rows, and joins them.
class PictureLoader : private juce::Timer
{
public:
    // The editor's film strips, background and logo, largest first.
    static std::vector<EmbeddedPicture> editorPictures();

    // Decodes editorPictures().
    PictureLoader();
    explicit PictureLoader(std::vector<EmbeddedPicture> pictures);
    ~PictureLoader() override;

    // Message thread, for an editor about to open: every picture into JUCE's image cache. Those
    // still undecoded are started at once; this thread decodes those no worker has begun and
    // waits only for the ones in progress.
    void fillImageCache();

    // For tests: whether decoding has started, and the picture decoded ahead (null if not yet).
    bool hasStarted();
    juce::Image decodedPicture(EmbeddedPicture picture);

    static constexpr int startDelayMilliseconds = 50;

private:
    enum class State
    {
        waiting,
        decoding,
        done
    };
    struct Job
    {
        EmbeddedPicture picture;
        State state = State::waiting;
        juce::Image image;
    };
    class Worker;

    void timerCallback() override;
    void startWorkers();
    // The next waiting job, now marked as decoding; -1 when none is left.
    int claimJob();
    void decodeJob(int index);

    std::mutex lock; // guards everything below
    std::condition_variable jobDone;
    std::vector<Job> jobs;
    std::vector<std::unique_ptr<Worker>> workers;
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE(PictureLoader)
};
} // namespace oxbloom
