// Standard error silenced for a scope, around libsndfile's calls: its MP3 decoder writes notes
// of its own to `stderr` while it opens or reads a damaged file ("Note: Trying to resync...").
// They are dropped: the renderer says what matters in its own one line. glibc lets a program
// point `stderr` elsewhere; the descriptor stays as it is, so a crash report or a sanitizer's
// still reaches the terminal. (The Windows build reads no MP3: there it does nothing.)
#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

namespace oxbloom::render
{
class QuietStandardError
{
public:
    // User-provided on every system, so that a scope holding one is not an unused variable.
    QuietStandardError();
    ~QuietStandardError();

private:
    std::FILE* saved = nullptr; // put back at the end of the scope; none on Windows
    JUCE_DECLARE_NON_COPYABLE(QuietStandardError)
};
} // namespace oxbloom::render
