// Notes: what the renderer worked around in an input rather than refused, one line each on
// standard error, whether or not --quiet is given.
#pragma once

#include "RenderError.h"

#include <juce_core/juce_core.h>

#include <iostream>
#include <string>

namespace oxbloom::render
{
inline void printNote(const std::string& text)
{
    std::cerr << "oxbloom-render: note: " << text << "\n";
}

// The note for an input whose header claims more frames than were read from it; none when it
// claims no more.
inline void noteShortfall(const juce::File& input, juce::int64 claimed, juce::int64 read)
{
    if (read < claimed)
        printNote("input " + quoted(input) + " claims " + std::to_string(claimed)
                  + " samples but holds " + std::to_string(read) + "; reading those "
                  + std::to_string(read));
}
} // namespace oxbloom::render
