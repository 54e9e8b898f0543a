// Standard error silenced while libsndfile runs, on every system but Windows.
#include "QuietStandardError.h"

namespace oxbloom::render
{
#if JUCE_WINDOWS
// Nothing to silence.
QuietStandardError::QuietStandardError() {}
QuietStandardError::~QuietStandardError() {}
#else
QuietStandardError::QuietStandardError()
{
    static std::FILE* const nowhere = std::fopen("/dev/null", "w");
    if (nowhere != nullptr)
    {
        std::fflush(stderr);
        saved = stderr;
        stderr = nowhere;
    }
}

QuietStandardError::~QuietStandardError()
{
    if (saved == nullptr)
        return;
    std::fflush(stderr);
    stderr = saved;
}
#endif
} // namespace oxbloom::render
