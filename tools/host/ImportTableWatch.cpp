/*
 * Counts the heap, lock and wait calls that a loaded 64-bit module makes through its import table
 * while the calling thread is inside a marked span. watchImports replaces the table's entries for
 * the functions listed below with wrappers, each of which adds to a counter where due and then
 * forwards to the function the entry held before. beginWatchedSpan and endWatchedSpan set and
 * clear a per-thread flag that the wrappers read, and they do nothing until watchImports has
 * allocated its slot. checkWatchedScene takes the counts, which also resets them, prints them and
 * decides whether the scene failed. The wrappers, counters, originals and name table share one
 * index per function.
 */
#include "ImportTableWatch.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>
#include <propidl.h>

#include <malloc.h>
#include <stddef.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iostream>
#include <iterator>
#include <tuple>

namespace oxbloom::host
{
namespace
{
// x64 Windows has one calling convention, so a wrapper with the function's plain C++ signature
// can stand in for a WINAPI function.
static_assert(sizeof(void*) == 8, "the wrappers assume x64's single calling convention");

// Every function watched: its name as a module imports it, whether it is a heap call (else a lock
// or wait call), which argument makes it a call that does nothing when null (0: none), and its
// signature. Heap calls come first: a scene's report lists them in this order.
// clang-format off
#define OXBLOOM_WATCHED_FUNCTIONS(X)                                                              \
    /* The C runtime's heap. */                                                                   \
    X(malloc, true, 0, void*(size_t))                                                             \
    X(calloc, true, 0, void*(size_t, size_t))                                                     \
    X(realloc, true, 0, void*(void*, size_t))                                                     \
    X(free, true, 1, void(void*))                                                                 \
    X(_recalloc, true, 0, void*(void*, size_t, size_t))                                           \
    X(_expand, true, 0, void*(void*, size_t))                                                     \
    X(_msize, true, 0, size_t(void*))                                                             \
    X(_aligned_malloc, true, 0, void*(size_t, size_t))                                            \
    X(_aligned_offset_malloc, true, 0, void*(size_t, size_t, size_t))                             \
    X(_aligned_realloc, true, 0, void*(void*, size_t, size_t))                                    \
    X(_aligned_offset_realloc, true, 0, void*(void*, size_t, size_t, size_t))                     \
    X(_aligned_recalloc, true, 0, void*(void*, size_t, size_t, size_t))                           \
    X(_aligned_msize, true, 0, size_t(void*, size_t, size_t))                                     \
    X(_aligned_free, true, 1, void(void*))                                                        \
    X(strdup, true, 0, char*(const char*))                                                        \
    X(_strdup, true, 0, char*(const char*))                                                       \
    X(wcsdup, true, 0, wchar_t*(const wchar_t*))                                                  \
    X(_wcsdup, true, 0, wchar_t*(const wchar_t*))                                                 \
    X(_mbsdup, true, 0, unsigned char*(const unsigned char*))                                     \
    /* kernel32's heaps and pages. */                                                             \
    X(HeapAlloc, true, 0, LPVOID(HANDLE, DWORD, SIZE_T))                                          \
    X(HeapReAlloc, true, 0, LPVOID(HANDLE, DWORD, LPVOID, SIZE_T))                                \
    X(HeapFree, true, 3, BOOL(HANDLE, DWORD, LPVOID))                                             \
    X(LocalAlloc, true, 0, HLOCAL(UINT, SIZE_T))                                                  \
    X(LocalReAlloc, true, 0, HLOCAL(HLOCAL, SIZE_T, UINT))                                        \
    X(LocalFree, true, 1, HLOCAL(HLOCAL))                                                         \
    X(GlobalAlloc, true, 0, HGLOBAL(UINT, SIZE_T))                                                \
    X(GlobalReAlloc, true, 0, HGLOBAL(HGLOBAL, SIZE_T, UINT))                                     \
    X(GlobalFree, true, 1, HGLOBAL(HGLOBAL))                                                      \
    X(VirtualAlloc, true, 0, LPVOID(LPVOID, SIZE_T, DWORD, DWORD))                                \
    X(VirtualFree, true, 0, BOOL(LPVOID, SIZE_T, DWORD))                                          \
    /* COM's allocator, strings, arrays and variants. */                                          \
    X(CoTaskMemAlloc, true, 0, LPVOID(SIZE_T))                                                    \
    X(CoTaskMemRealloc, true, 0, LPVOID(LPVOID, SIZE_T))                                          \
    X(CoTaskMemFree, true, 1, void(LPVOID))                                                       \
    X(SysAllocString, true, 0, BSTR(const OLECHAR*))                                              \
    X(SysAllocStringLen, true, 0, BSTR(const OLECHAR*, UINT))                                     \
    X(SysAllocStringByteLen, true, 0, BSTR(LPCSTR, UINT))                                         \
    X(SysReAllocString, true, 0, INT(BSTR*, const OLECHAR*))                                      \
    X(SysFreeString, true, 1, void(BSTR))                                                         \
    X(SafeArrayCreate, true, 0, SAFEARRAY*(VARTYPE, UINT, SAFEARRAYBOUND*))                       \
    X(SafeArrayCreateVector, true, 0, SAFEARRAY*(VARTYPE, LONG, ULONG))                           \
    X(SafeArrayDestroy, true, 1, HRESULT(SAFEARRAY*))                                             \
    X(PropVariantClear, true, 0, HRESULT(PROPVARIANT*))                                           \
    /* Locks and waits. */                                                                        \
    X(EnterCriticalSection, false, 0, void(LPCRITICAL_SECTION))                                   \
    X(TryEnterCriticalSection, false, 0, BOOL(LPCRITICAL_SECTION))                                \
    X(AcquireSRWLockExclusive, false, 0, void(PSRWLOCK))                                          \
    X(AcquireSRWLockShared, false, 0, void(PSRWLOCK))                                             \
    X(TryAcquireSRWLockExclusive, false, 0, BOOLEAN(PSRWLOCK))                                    \
    X(TryAcquireSRWLockShared, false, 0, BOOLEAN(PSRWLOCK))                                       \
    X(SleepConditionVariableCS, false, 0, BOOL(PCONDITION_VARIABLE, PCRITICAL_SECTION, DWORD))    \
    X(SleepConditionVariableSRW, false, 0, BOOL(PCONDITION_VARIABLE, PSRWLOCK, DWORD, ULONG))     \
    X(WaitForSingleObject, false, 0, DWORD(HANDLE, DWORD))                                        \
    X(WaitForSingleObjectEx, false, 0, DWORD(HANDLE, DWORD, BOOL))                                \
    X(WaitForMultipleObjects, false, 0, DWORD(DWORD, const HANDLE*, BOOL, DWORD))                 \
    X(WaitForMultipleObjectsEx, false, 0, DWORD(DWORD, const HANDLE*, BOOL, DWORD, BOOL))
// clang-format on

#define OXBLOOM_ID(name, heap, nullArgument, signature) name,
// Gives every watched function an index, used for originals, counts and watched alike. The enum is
// scoped so that enumerators such as malloc and free do not clash with the functions of the same
// name.
enum class Id
{
    // Each expansion ends in a comma, so count lands after the last function and its value is the
    // number of entries: malloc is 0, calloc is 1.
    OXBLOOM_WATCHED_FUNCTIONS(OXBLOOM_ID) count
};
#undef OXBLOOM_ID
constexpr auto watchedCount = static_cast<size_t>(Id::count);

// What each entry of the module's table held before the watch replaced it, and the calls counted.
// Zero-initialised before any code runs, so a wrapper is safe from the first call on.
std::atomic<void*> originals[watchedCount];
// Shared by all threads: spans open on two threads at once add to the same counters. Relaxed
// increments are enough, as no other data is read on the strength of a count.
std::atomic<unsigned long> counts[watchedCount];

// The thread-local flag: a TLS slot that is non-null while the thread is inside a marked span.
std::atomic<DWORD> spanSlot{ TLS_OUT_OF_INDEXES };

// Tells whether the calling thread has a span open. Runs inside the wrappers, so it must not
// itself allocate, lock or disturb what the wrapped function's caller can observe.
bool insideSpan()
{
    // Relaxed is enough: the slot number is the only thing read here, and the flag behind it
    // belongs to this thread alone.
    const auto slot = spanSlot.load(std::memory_order_relaxed);
    if (slot == TLS_OUT_OF_INDEXES)
        return false;
    // TlsGetValue clears the thread's last error; the caller of the wrapped function may be
    // about to read it.
    const auto lastError = GetLastError();
    // A thread that never opened a span reads null here, because a newly allocated slot starts out
    // null in every thread.
    const auto inside = TlsGetValue(slot) != nullptr;
    SetLastError(lastError);
    return inside;
}

// Left undefined on purpose of matching: only the specialisation below has a body, so a table row
// whose signature is not a function type does not compile.
template <Id id, int nullArgument, typename Signature>
struct Counting;

// Splits a signature such as void*(size_t) into its result and arguments, so that call has exactly
// the parameters of the function it replaces. The id makes each wrapper a separate function with
// its own counter, even where two functions share a signature.
template <Id id, int nullArgument, typename Result, typename... Arguments>
struct Counting<id, nullArgument, Result(Arguments...)>
{
    // Stands in the import table in place of the real function. It always forwards the call,
    // whether or not it was counted, so the module behaves as before.
    static Result call(Arguments... arguments)
    {
        constexpr auto index = static_cast<size_t>(id);
        bool counted = true;
        // The position is counted from 1, hence the subtraction: HeapFree has 3, so its third
        // argument, the pointer, is tested. free(nullptr) is therefore forwarded but not counted,
        // while malloc, with 0, skips the test at compile time.
        if constexpr (nullArgument > 0)
            counted = std::get<nullArgument - 1>(std::tie(arguments...)) != nullptr;
        if (counted && insideSpan())
            counts[index].fetch_add(1, std::memory_order_relaxed);
        // The acquire pairs with the release store in watchImports, which happens before the
        // wrapper is put in the table, so a call arriving through the table finds an original to
        // forward to.
        const auto original = reinterpret_cast<Result (*)(Arguments...)>(
            originals[index].load(std::memory_order_acquire));
        // Nothing may run after this call: the last error the original sets has to reach the
        // caller intact. Returning the expression also works when Result is void.
        return original(arguments...);
    }
};

// One row of the name table. The wrapper is held as a plain address because the wrappers' types
// differ and an import entry is only an address.
struct Watched
{
    const char* name;
    bool heap;
    void* wrapper;
};

#define OXBLOOM_ENTRY(name, heap, nullArgument, signature)                                         \
    { #name, heap, reinterpret_cast<void*>(&Counting<Id::name, nullArgument, signature>::call) },
// Built from the same list as Id, so the row at position n describes the function whose id is n.
// watchImports and takeWatchedCalls both rely on this.
const Watched watched[] = { OXBLOOM_WATCHED_FUNCTIONS(OXBLOOM_ENTRY) };
#undef OXBLOOM_ENTRY
static_assert(std::size(watched) == watchedCount);

// Finds a row by exact, case-sensitive name, or returns null for a function that is not watched.
// The result points into watched, so the caller can subtract the array's start to get the
// function's index.
const Watched* findWatched(const char* name)
{
    for (const auto& function : watched)
        if (std::strcmp(function.name, name) == 0)
            return &function;
    return nullptr;
}

// Converts to UTF-8 for the reports. The first call only measures and the second writes. The
// length is passed explicitly, so no terminator is included in the size, and empty text gives an
// empty string.
std::string narrow(const std::wstring& text)
{
    const auto size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), result.data(),
                        size, nullptr, nullptr);
    return result;
}

// Writes one entry of the table, which the loader may have left read-only. Threads that call
// through the entry meanwhile see the old or the new address, never a mix of the two.
bool replaceEntry(void** entry, void* with)
{
    DWORD protection = 0;
    if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection))
        return false;
    // The swap has to come between the two protection changes, since the page may be writable only
    // in that interval.
    InterlockedExchangePointer(entry, with);
    DWORD ignored = 0;
    // Puts back the protection the first call reported. The old value is not wanted this time, but
    // VirtualProtect fails without somewhere to store it.
    VirtualProtect(entry, sizeof *entry, protection, &ignored);
    return true;
}

// The names watched in one DLL's imports, for the report.
struct ImportedFrom
{
    std::string dll;
    std::vector<std::string> heap, locks;
};

// Keeps names in the order they were first met and drops repeats, so a function imported twice
// from one DLL is listed once.
void addName(std::vector<std::string>& names, const char* name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// Joins the heap names, or the lock names, of all DLLs and leaves out a DLL that has none of that
// kind. With malloc and free from a.dll and HeapAlloc from b.dll, the heap text is "a.dll: malloc
// free; b.dll: HeapAlloc".
std::string listed(const std::vector<ImportedFrom>& dlls, bool heap)
{
    std::string text;
    for (const auto& dll : dlls)
    {
        const auto& names = heap ? dll.heap : dll.locks;
        if (names.empty())
            continue;
        text += text.empty() ? "" : "; ";
        text += dll.dll + ":";
        for (const auto& name : names)
            text += " " + name;
    }
    return text.empty() ? "none" : text;
}
} // namespace

// The module must already be loaded, as this only looks it up. On success report describes what is
// watched, otherwise it says why not. Calling it again for the same module is harmless: entries
// already replaced are left alone but still listed. After a failure part-way, entries replaced so
// far keep counting and forwarding.
bool watchImports(const std::wstring& modulePath, std::string& report)
{
    const auto path = narrow(modulePath);
    auto* const module = GetModuleHandleW(modulePath.c_str());
    if (module == nullptr)
    {
        report = "the module " + path + " is not loaded";
        return false;
    }

    // One slot serves the whole process, so a later call reuses it. It is stored before any entry
    // is replaced, so the first wrapper call can already see the flag.
    if (spanSlot.load() == TLS_OUT_OF_INDEXES)
    {
        const auto slot = TlsAlloc();
        if (slot == TLS_OUT_OF_INDEXES)
        {
            report = "no thread-local slot is free";
            return false;
        }
        spanSlot.store(slot);
    }

    // A module handle is the address the image is mapped at, and the offsets in its headers and
    // import tables are relative to it, hence base + offset throughout.
    auto* const base = reinterpret_cast<unsigned char*>(module);
    const auto* const dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* const headers = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || headers->Signature != IMAGE_NT_SIGNATURE
        || headers->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
    {
        report = path + " is not a 64-bit PE module";
        return false;
    }
    const auto& directory = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0 || directory.Size == 0)
    {
        report = path + " has no import table";
        return false;
    }

    std::vector<ImportedFrom> dlls;
    size_t heapFunctions = 0;
    // The import directory has one descriptor per DLL and ends with a zeroed one, so a zero Name
    // stops the loop.
    for (auto* descriptor =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         descriptor->Name != 0; ++descriptor)
    {
        const std::string dll = reinterpret_cast<const char*>(base + descriptor->Name);
        // The names are in the lookup table; the address table beside it holds what the loader
        // bound them to.
        if (descriptor->OriginalFirstThunk == 0)
        {
            report = path + " keeps no names for its imports from " + dll;
            return false;
        }
        const auto* names =
            reinterpret_cast<const IMAGE_THUNK_DATA64*>(base + descriptor->OriginalFirstThunk);
        // Runs in step with names: the nth address belongs to the nth name, so the loop must
        // advance both even for imports it skips.
        auto* entries = reinterpret_cast<IMAGE_THUNK_DATA64*>(base + descriptor->FirstThunk);
        ImportedFrom from{ dll, {}, {} };
        for (; names->u1.AddressOfData != 0; ++names, ++entries)
        {
            // An import by ordinal carries no name to compare, so its entry stays as the loader
            // bound it.
            if (IMAGE_SNAP_BY_ORDINAL64(names->u1.Ordinal))
                continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            const auto* function = findWatched(reinterpret_cast<const char*>(byName->Name));
            if (function == nullptr)
                continue;

            auto** entry = reinterpret_cast<void**>(&entries->u1.Function);
            // The row's distance from the start of watched is the function's id, and so the slot
            // its wrapper reads.
            auto& original = originals[static_cast<size_t>(function - watched)];
            // On a repeated call the entry already holds the wrapper. Saving that as the original
            // would make the wrapper call itself without end.
            if (*entry != function->wrapper)
            {
                // The wrapper calls one original: the same name bound to another DLL's function
                // would be called in the wrong one.
                void* const bound = *entry;
                void* const known = original.load();
                if (known != nullptr && known != bound)
                {
                    report = path + " imports " + function->name + " from two DLLs";
                    return false;
                }
                // Must precede the replacement: another thread may call through the entry the
                // moment it changes, and the wrapper would otherwise forward to a null address.
                original.store(bound, std::memory_order_release);
                if (!replaceEntry(entry, function->wrapper))
                {
                    report = "cannot write the import table of " + path;
                    return false;
                }
            }
            addName(function->heap ? from.heap : from.locks, function->name);
            // Counts imports, repeats included. Only whether it is zero matters below.
            heapFunctions += function->heap ? 1 : 0;
        }
        if (!from.heap.empty() || !from.locks.empty())
            dlls.push_back(from);
    }

    // Only heap calls fail a scene, so with none watched each scene would pass without having been
    // tested.
    if (heapFunctions == 0)
    {
        report = path + " imports none of the heap functions the checker knows";
        return false;
    }
    report = "audio-thread checker active: the process calls of " + path
             + " fail on any of its heap imports (" + listed(dlls, true)
             + ") and count its lock and wait imports (" + listed(dlls, false) + ")";
    return true;
}

// Marks the calling thread only; the value 1 merely has to differ from null. This is a flag and
// not a depth, so spans do not nest: the first endWatchedSpan closes them all.
void beginWatchedSpan()
{
    const auto slot = spanSlot.load();
    if (slot != TLS_OUT_OF_INDEXES)
        TlsSetValue(slot, reinterpret_cast<void*>(1));
}

// Has to run on the thread that opened the span, since it clears that thread's flag and no other.
void endWatchedSpan()
{
    const auto slot = spanSlot.load();
    if (slot != TLS_OUT_OF_INDEXES)
        TlsSetValue(slot, nullptr);
}

// Returns the functions called since the last take, in table order, so heap functions come before
// locks. Each counter is read and zeroed in one step, so a call made meanwhile falls into this
// result or the next and is not lost.
std::vector<WatchedCalls> takeWatchedCalls()
{
    std::vector<WatchedCalls> calls;
    for (size_t i = 0; i < watchedCount; ++i)
        if (const auto made = counts[i].exchange(0); made > 0)
            calls.push_back({ watched[i].name, watched[i].heap, made });
    return calls;
}

// Reports and clears what was counted since the previous take, so it belongs after the scene's
// last span. Returns 1 for a failed scene and 0 otherwise, which lets a caller add the results up.
// Lock and wait calls are printed but do not affect the result.
int checkWatchedScene(const char* scene)
{
    std::string heap, locks;
    unsigned long heapCalls = 0, lockCalls = 0;
    for (const auto& made : takeWatchedCalls())
    {
        auto& text = made.heap ? heap : locks;
        // Builds the list and the total together: 2 calls of malloc and 1 of free give "malloc 2,
        // free 1" and 3 heap calls.
        text += (text.empty() ? "" : ", ") + made.function + " " + std::to_string(made.calls);
        (made.heap ? heapCalls : lockCalls) += made.calls;
    }
    std::cout << scene << ": " << heapCalls << " heap calls, " << lockCalls
              << " lock and wait calls\n";
    if (heapCalls > 0)
        std::cout << "  FAILED: heap calls on the audio thread: " << heap << "\n";
    if (lockCalls > 0)
        std::cout << "  lock and wait calls, allowed: " << locks << "\n";
    // Pushes the scene's lines out now, so they are not left in the buffer if the plug-in brings
    // the process down in a later scene.
    std::cout.flush();
    return heapCalls > 0 ? 1 : 0;
}
} // namespace oxbloom::host
