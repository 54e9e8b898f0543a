// The one kind of failure the renderer reports: a message for the user, printed on one line.
// It is the tools' shared ToolError, so failures from the shared parameter and state code are
// reported the same way.
#pragma once

#include "ToolError.h"

namespace oxbloom::render
{
using RenderError = host::ToolError;

// Raised when the user stops a render (Ctrl-C); the partial output is removed.
struct RenderInterrupted : RenderError
{
    RenderInterrupted()
        : RenderError("render interrupted; no output written")
    {
    }
};

using host::quoted;
} // namespace oxbloom::render
