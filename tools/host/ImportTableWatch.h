// Windows only: an audio-thread checker inside this program, for a plug-in DLL it has loaded.
// The DLL's import address table reaches every function it calls in another DLL; the watch
// replaces the entries of the heap functions (the C runtime's, kernel32's, COM's) and of the lock
// and wait functions with wrappers that count a call while the calling thread is marked as inside
// a process call, then call the function the entry held. Calls from the host program itself, and
// from any thread not marked, are not counted; free(NULL) and its kin do nothing and are not
// counted either. Nothing is allocated while a thread is marked.
#pragma once

#include <string>
#include <vector>

namespace oxbloom::host
{
struct WatchedCalls
{
    std::string function;
    bool heap = false; // a heap call, else a lock or wait call
    unsigned long calls = 0;
};

// Replaces the import-table entries of the loaded module at `modulePath` (a full path). Returns
// false, with the reason in `report`, when the module is not loaded, cannot be read, imports one
// function from two DLLs, or imports no heap function at all; otherwise `report` names what is
// watched. Watching a module a second time changes nothing.
bool watchImports(const std::wstring& modulePath, std::string& report);

// Marks the calling thread as inside a process call, and no longer.
void beginWatchedSpan();
void endWatchedSpan();

// The functions called in marked spans since the last take, with their counts, heap calls
// first; resets the counts.
std::vector<WatchedCalls> takeWatchedCalls();

// Prints the calls counted since the last check for `scene`, FAILED with each heap function's
// count when there was any heap call, the lock and wait calls for information; resets the
// counts. Returns 1 when the scene had a heap call, else 0.
int checkWatchedScene(const char* scene);
} // namespace oxbloom::host
