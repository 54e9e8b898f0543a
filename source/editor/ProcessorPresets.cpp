// The processor's presets as the bar sees them, and the thread that reads the user's folder.
#include "editor/ProcessorPresets.h"

#include <juce_core/juce_core.h>

namespace oxbloom
{
namespace
{
constexpr int rereadMilliseconds = 3000;
} // namespace

// Lists a folder and reads its new and changed files on its own thread, one request at a time;
// the latest request wins. The result is handed to the message thread, where `deliver` runs.
class ProcessorPresets::FolderReader : private juce::Thread
{
public:
    using Delivery = std::function<void(PresetList)>;

    explicit FolderReader(Delivery deliverList)
        : juce::Thread("Oxbloom presets")
        , deliver(std::move(deliverList))
    {
        // Started last, in the constructor's body, because run() uses the members below, which are
        // all initialised by then.
        startThread();
    }

    ~FolderReader() override
    {
        // Cleared first, so a list already posted to the message thread is dropped when its turn
        // comes instead of calling into a destroyed owner.
        alive->store(false);
        signalThreadShouldExit();
        // Wakes the thread if it sleeps in wait(-1), so that it sees the exit signal.
        notify();
        stopThread(5000);
    }

    void request(const juce::File& folder)
    {
        {
            const juce::ScopedLock lock(requestLock);
            // Overwrites a request not yet taken: three calls during one listing lead to a single
            // further listing, of the third folder.
            requested = folder;
            pending = true;
        }
        notify();
    }

private:
    void run() override
    {
        while (!threadShouldExit())
        {
            juce::File folder;
            {
                const juce::ScopedLock lock(requestLock);
                if (pending)
                {
                    folder = requested;
                    pending = false;
                }
            }
            // Empty when nothing was pending. A request made just before the wait is not lost,
            // since notify() leaves the thread's event signalled and wait() then returns at once.
            if (folder == juce::File())
            {
                wait(-1);
                continue;
            }

            // Only files new or changed since the last reading are opened.
            auto list = listPresets(folder);
            readUserPresets(list, lastRead);
            // Copied before the list is moved into the callback below; the next round compares
            // against it.
            lastRead = list;
            // A local copy of the shared pointer, so the callback holds the flag itself and not
            // this reader.
            auto stillAlive = alive;
            juce::MessageManager::callAsync(
                [stillAlive, deliverTo = deliver, result = std::move(list)]() mutable
                {
                    if (stillAlive->load())
                        deliverTo(std::move(result));
                });
        }
    }

    Delivery deliver;
    // Touched in run() alone, so it needs no lock.
    PresetList lastRead; // the reading thread's own
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    juce::CriticalSection requestLock;
    juce::File requested;
    bool pending = false;
};

ProcessorPresets::ProcessorPresets(PresetManager& presetManager, ABComparison& abComparison)
    : presets(presetManager)
    , comparison(abComparison)
{
    reader = std::make_unique<FolderReader>(
        [this](PresetList list)
        {
            // The list is set before the bar is told, so entries() already gives the new one
            // inside the callback.
            presets.setList(std::move(list));
            if (onEntriesChanged)
                onEntriesChanged();
        });
    // Until the folder is read, the factory presets at least.
    if (presets.getList().empty())
        presets.setList(listPresets({}));
    // Asked for here because the timer first fires only after a full interval.
    readFolder();
    startTimer(rereadMilliseconds);
}

ProcessorPresets::~ProcessorPresets()
{
    // Stopped before the reader goes, as timerCallback() uses it.
    stopTimer();
    reader.reset();
}

void ProcessorPresets::readFolder()
{
    reader->request(presets.getUserFolder());
}

std::vector<PresetBarModel::Entry> ProcessorPresets::entries() const
{
    std::vector<Entry> shown;
    // Keeps the list's order and skips nothing, so an index into the result fits entryAt().
    for (const auto& entry : presets.getList())
        shown.push_back({ entry.name, !entry.isFactory(), entry.readable });
    return shown;
}

const PresetEntry* ProcessorPresets::entryAt(int index) const
{
    const auto& list = presets.getList();
    // The sign is tested before the cast, which would turn -1 into a huge number.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return &list[static_cast<size_t>(index)];
}

juce::Result ProcessorPresets::load(int index)
{
    if (const auto* entry = entryAt(index))
        return presets.load(*entry);
    return juce::Result::fail("No such preset");
}

juce::Result ProcessorPresets::save(const juce::String& name)
{
    return presets.saveUserPreset(name);
}

juce::Result ProcessorPresets::rename(int index, const juce::String& newName)
{
    if (const auto* entry = entryAt(index))
        return presets.renameUserPreset(*entry, newName);
    return juce::Result::fail("No such preset");
}

juce::Result ProcessorPresets::remove(int index)
{
    if (const auto* entry = entryAt(index))
        return presets.deleteUserPreset(*entry);
    return juce::Result::fail("No such preset");
}

bool ProcessorPresets::isShowingB() const
{
    return comparison.getActiveSlot() == ABComparison::Slot::b;
}

void ProcessorPresets::switchAB()
{
    comparison.toggle();
}

void ProcessorPresets::copyShownToOther()
{
    // With B shown, B overwrites A; with A shown, A overwrites B.
    if (isShowingB())
        comparison.copy(ABComparison::Slot::b, ABComparison::Slot::a);
    else
        comparison.copy(ABComparison::Slot::a, ABComparison::Slot::b);
}
} // namespace oxbloom
