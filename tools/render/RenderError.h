// The one kind of failure the renderer reports: a message for the user, printed on one line.
#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>
#include <string>

namespace oxbloom::render
{
struct RenderError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Raised when the user stops a render (Ctrl-C); the partial output is removed.
struct RenderInterrupted : RenderError
{
    RenderInterrupted()
        : RenderError("render interrupted; no output written")
    {
    }
};

// A file as messages name it: its full path in single quotes.
inline std::string quoted(const juce::File& file)
{
    return "'" + file.getFullPathName().toStdString() + "'";
}
} // namespace oxbloom::render
