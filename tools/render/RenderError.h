// The one kind of failure the renderer reports: a message for the user, printed on one line.
#pragma once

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
} // namespace oxbloom::render
