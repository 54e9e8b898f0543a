// Notes: what the renderer worked around in an input rather than refused, one line each on
// standard error, whether or not --quiet is given.
#pragma once

#include <iostream>
#include <string>

namespace oxbloom::render
{
inline void printNote(const std::string& text)
{
    std::cerr << "oxbloom-render: note: " << text << "\n";
}
} // namespace oxbloom::render
