/*
 * Decodes a list of pictures on background threads and hands the results to JUCE's image cache
 * when an editor is about to open. The shared state is the job list: under the lock a job goes
 * from waiting to decoding to done, while the decoding itself runs outside it. Work begins with a
 * one-shot timer or with fillImageCache(), whichever comes first. Workers and the thread that
 * calls fillImageCache() claim from the same list, so that caller helps with the work before it
 * waits.
 */
#include "editor/PictureLoader.h"

#include "editor/PictureDecoder.h"

#include <BinaryData.h>

#include <algorithm>
#include <cstdlib>

namespace oxbloom
{
namespace
{
// Whether an editor could be shown at all. On Linux JUCE draws through X11, which it finds
// through DISPLAY; asking the environment needs no connection and is safe on any thread.
bool hasDisplay()
{
#if JUCE_LINUX || JUCE_BSD
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
#else
    return true;
#endif
}
} // namespace

class PictureLoader::Worker : public juce::Thread
{
public:
    explicit Worker(PictureLoader& loader)
        : juce::Thread("Oxbloom pictures")
        , owner(loader)
    {
    }

    // The thread is stopped here, not in the base class, because run() uses this class's members;
    // -1 waits without a time limit.
    ~Worker() override { stopThread(-1); }

    void run() override
    {
        for (int index = owner.claimJob(); index >= 0 && !threadShouldExit();
             index = owner.claimJob())
            owner.decodeJob(index);
    }

private:
    PictureLoader& owner;
};

// Largest first, so that the last picture to finish is a small one.
std::vector<EmbeddedPicture> PictureLoader::editorPictures()
{
    return { { BinaryData::Ver_slider_png, BinaryData::Ver_slider_pngSize },
             { BinaryData::Knob_mid_png, BinaryData::Knob_mid_pngSize },
             { BinaryData::vu_meter_png, BinaryData::vu_meter_pngSize },
             { BinaryData::back_a_png, BinaryData::back_a_pngSize },
             { BinaryData::logo_png, BinaryData::logo_pngSize } };
}

PictureLoader::PictureLoader()
    : PictureLoader(editorPictures())
{
}

PictureLoader::PictureLoader(std::vector<EmbeddedPicture> pictures)
{
    for (const auto& picture : pictures)
        jobs.push_back({ picture });
    startTimer(startDelayMilliseconds);
}

PictureLoader::~PictureLoader()
{
    stopTimer();

    // The workers are moved out under the lock but joined without it: a worker needs the lock to
    // store its picture, so joining while holding it would deadlock.
    std::vector<std::unique_ptr<Worker>> running;
    {
        const std::scoped_lock guard(lock);
        running.swap(workers);
    }
    // Signalling them together first lets them wind down side by side, not one after another.
    for (auto& worker : running)
        worker->signalThreadShouldExit();
    running.clear(); // joins each: a worker stops within a few hundred rows of its picture
}

void PictureLoader::timerCallback()
{
    stopTimer();
    if (hasDisplay())
        startWorkers();
}

void PictureLoader::startWorkers()
{
    const std::scoped_lock guard(lock);
    // Marks the start and reads the old value in one step, so the timer and fillImageCache()
    // cannot both create workers.
    if (std::exchange(started, true))
        return;

    int waiting = 0;
    for (auto& job : jobs)
    {
        // Still cached from an editor of earlier processors: nothing to decode.
        if (auto image = findCachedPicture(job.picture); image.isValid())
        {
            job.image = image;
            job.state = State::done;
        }
        else
        {
            ++waiting;
        }
    }

    // With five pictures, two of them cached, eight cores give three workers and two cores give
    // two; with nothing waiting there are none.
    const auto count = std::min(waiting, std::max(1, juce::SystemStats::getNumCpus()));
    for (int i = 0; i < count; ++i)
    {
        workers.push_back(std::make_unique<Worker>(*this));
        workers.back()->startThread(juce::Thread::Priority::low);
    }
}

int PictureLoader::claimJob()
{
    const std::scoped_lock guard(lock);
    // Searching and marking under one lock keeps two threads from taking the same job, and going
    // from the front keeps the list's order.
    for (size_t i = 0; i < jobs.size(); ++i)
        if (jobs[i].state == State::waiting)
        {
            jobs[i].state = State::decoding;
            return static_cast<int>(i);
        }
    return -1;
}

void PictureLoader::decodeJob(int index)
{
    EmbeddedPicture picture;
    {
        const std::scoped_lock guard(lock);
        picture = jobs[static_cast<size_t>(index)].picture;
    }
    auto image = decodePicture(picture.data, static_cast<size_t>(picture.size));
    {
        const std::scoped_lock guard(lock);
        jobs[static_cast<size_t>(index)].image = std::move(image);
        // A picture that decodes to a null image is done too, otherwise fillImageCache() would
        // wait for it forever.
        jobs[static_cast<size_t>(index)].state = State::done;
    }
    jobDone.notify_all();
}

void PictureLoader::fillImageCache()
{
    startWorkers();
    for (int index = claimJob(); index >= 0; index = claimJob())
        decodeJob(index);

    std::vector<std::pair<EmbeddedPicture, juce::Image>> decoded;
    {
        std::unique_lock guard(lock);
        jobDone.wait(guard,
                     [this]
                     {
                         return std::all_of(jobs.begin(), jobs.end(),
                                            [](const Job& job)
                                            { return job.state == State::done; });
                     });
        for (const auto& job : jobs)
            decoded.emplace_back(job.picture, job.image);
    }

    // Pictures already cached, by an earlier call for example, are not added twice.
    for (const auto& [picture, image] : decoded)
        if (findCachedPicture(picture).isNull())
            addCachedPicture(picture, image);
}

bool PictureLoader::hasStarted()
{
    const std::scoped_lock guard(lock);
    return started;
}

juce::Image PictureLoader::decodedPicture(EmbeddedPicture picture)
{
    const std::scoped_lock guard(lock);
    // Pictures are matched by the address of their data, not by content.
    for (const auto& job : jobs)
        if (job.picture.data == picture.data && job.state == State::done)
            return job.image;
    return {};
}
} // namespace oxbloom
