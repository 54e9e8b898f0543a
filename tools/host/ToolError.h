// The failure the tools report to their user: a message printed on one line.
#pragma once

#include <stdexcept>

namespace oxbloom::host
{
struct ToolError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
} // namespace oxbloom::host
