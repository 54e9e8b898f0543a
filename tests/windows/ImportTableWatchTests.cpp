// The audio-thread checker built into oxbloom-host.exe, pointed at this program's own imports:
// what it counts in a marked span, what it leaves out, and what fails a scene.
#include "ImportTableWatch.h"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{
using namespace oxbloom::host;

// Where allocated memory goes, so the compiler keeps every call.
void* volatile sink = nullptr;
// Volatile, so the size is read at run time and the compiler cannot reason about the allocations
// from a known constant.
volatile size_t bytes = 64;

// A null module means the running executable. If the call fails, the zeroed buffer yields an empty
// path.
std::wstring thisProgram()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Writes one line per entry in the order received, such as "malloc (heap) 1", so comparing the
// text checks names, kinds, counts and order at once. No calls give an empty string.
std::string listed(const std::vector<WatchedCalls>& calls)
{
    std::string text;
    for (const auto& made : calls)
        text += made.function + (made.heap ? " (heap) " : " (lock) ") + std::to_string(made.calls)
                + "\n";
    return text;
}

// The imports are watched once for the whole suite, and the outcome is kept in static members.
// SetUp() then stops each test if watching failed, showing the report as the reason.
class ImportTableWatch : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string report;
        watched = watchImports(thisProgram(), report);
        watchReport = report;
    }

    void SetUp() override
    {
        ASSERT_TRUE(watched) << watchReport;
        // Takes and drops whatever earlier tests left counted, so each test starts from nothing.
        takeWatchedCalls();
    }

    static bool watched;
    static std::string watchReport;
};

bool ImportTableWatch::watched = false;
std::string ImportTableWatch::watchReport;

// The leading space in the searches makes the name start a word, so a longer name that merely ends
// in "malloc" or "free" does not satisfy them.
TEST_F(ImportTableWatch, ReportsTheHeapImportsItWatches)
{
    EXPECT_NE(watchReport.find("audio-thread checker active"), std::string::npos) << watchReport;
    EXPECT_NE(watchReport.find(" malloc"), std::string::npos) << watchReport;
    EXPECT_NE(watchReport.find(" free"), std::string::npos) << watchReport;
}

// Five calls make four entries, because the two frees share one. The expected order is malloc,
// calloc, realloc, free although realloc runs before calloc, so entries do not follow the order of
// the calls.
TEST_F(ImportTableWatch, CountsEachHeapCallInASpanByName)
{
    beginWatchedSpan();
    void* memory = std::malloc(bytes);
    memory = std::realloc(memory, bytes * 2);
    sink = memory;
    std::free(memory);
    sink = std::calloc(bytes, 2);
    std::free(sink);
    endWatchedSpan();

    const auto calls = takeWatchedCalls();
    ASSERT_EQ(calls.size(), 4u) << listed(calls);
    EXPECT_EQ(listed(calls), "malloc (heap) 1\ncalloc (heap) 1\nrealloc (heap) 1\nfree (heap) 2\n");
}

// The operators are expected to show up as the malloc and free beneath them. The array of char
// needs no construction, so there is just one allocation.
TEST_F(ImportTableWatch, CountsOperatorNewAndDelete)
{
    beginWatchedSpan();
    auto* block = new std::array<char, 256>;
    sink = block;
    delete block;
    endWatchedSpan();

    EXPECT_EQ(listed(takeWatchedCalls()), "malloc (heap) 1\nfree (heap) 1\n");
}

// The helper allocates while the span is open on this thread: it waits for step 1, set inside the
// span, and the span stays open until step 2. The thread is created before the span and joined
// after it, which keeps the cost of both out of the count. This thread's own calls before and
// after the span must not appear either.
TEST_F(ImportTableWatch, LeavesOutCallsOutsideASpanAndOnOtherThreads)
{
    std::atomic<int> step{ 0 };
    std::thread other(
        [&]
        {
            while (step.load() != 1)
                std::this_thread::yield();
            sink = std::malloc(bytes);
            std::free(sink);
            step.store(2);
        });

    sink = std::malloc(bytes);
    std::free(sink);
    beginWatchedSpan();
    step.store(1);
    while (step.load() != 2)
        std::this_thread::yield();
    endWatchedSpan();
    sink = std::malloc(bytes);
    std::free(sink);
    other.join();

    EXPECT_EQ(listed(takeWatchedCalls()), "");
}

// Freeing null does nothing, so it must not count as a heap call. The volatile pointer keeps the
// compiler from seeing the null and dropping the call.
TEST_F(ImportTableWatch, LeavesOutFreeingNothing)
{
    void* volatile nothing = nullptr;
    beginWatchedSpan();
    std::free(nothing);
    endWatchedSpan();

    EXPECT_EQ(listed(takeWatchedCalls()), "");
}

// The first scene takes only a lock and must return 0; the second adds a malloc and a free, which
// makes 2 heap calls and returns 1. EnterCriticalSection is listed, while the matching leave is
// not. Output is captured around the check alone, and the last line shows that a check uses up the
// counts: with nothing new, it returns 0.
TEST_F(ImportTableWatch, FailsASceneOnAHeapCallAndNotOnALock)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);

    beginWatchedSpan();
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);
    endWatchedSpan();
    ::testing::internal::CaptureStdout();
    const auto lockOnly = checkWatchedScene("a lock");
    const auto lockOutput = ::testing::internal::GetCapturedStdout();

    beginWatchedSpan();
    EnterCriticalSection(&section);
    sink = std::malloc(bytes);
    std::free(sink);
    LeaveCriticalSection(&section);
    endWatchedSpan();
    ::testing::internal::CaptureStdout();
    const auto withHeap = checkWatchedScene("a lock and the heap");
    const auto heapOutput = ::testing::internal::GetCapturedStdout();
    DeleteCriticalSection(&section);

    EXPECT_EQ(lockOnly, 0);
    EXPECT_EQ(lockOutput, "a lock: 0 heap calls, 1 lock and wait calls\n"
                          "  lock and wait calls, allowed: EnterCriticalSection 1\n");
    EXPECT_EQ(withHeap, 1);
    EXPECT_EQ(heapOutput, "a lock and the heap: 2 heap calls, 1 lock and wait calls\n"
                          "  FAILED: heap calls on the audio thread: malloc 1, free 1\n"
                          "  lock and wait calls, allowed: EnterCriticalSection 1\n");
    EXPECT_EQ(checkWatchedScene("nothing since"), 0);
}

// SetUpTestSuite() has already watched this program. If a second watch stacked on the first, the
// single malloc would be counted as 2. The free comes after the span, so it stays out of the list.
TEST_F(ImportTableWatch, WatchingAgainCountsEachCallOnce)
{
    std::string report;
    ASSERT_TRUE(watchImports(thisProgram(), report)) << report;

    beginWatchedSpan();
    sink = std::malloc(bytes);
    endWatchedSpan();
    std::free(sink);

    EXPECT_EQ(listed(takeWatchedCalls()), "malloc (heap) 1\n");
}

// The path names no module in this process, so the call must return false and leave the reason in
// the report.
TEST_F(ImportTableWatch, ReportsAModuleThatIsNotLoaded)
{
    std::string report;
    EXPECT_FALSE(watchImports(L"C:\\nowhere\\tessaly-oxbloom.vst3", report));
    EXPECT_NE(report.find("not loaded"), std::string::npos) << report;
}
} // namespace
