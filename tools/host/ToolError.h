// The failure the tools report to their user: a message printed on one line, naming files the
// same way in every message.
#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>
#include <string>

namespace oxbloom::host
{
struct ToolError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A file as messages name it: its full path in single quotes.
inline std::string quoted(const juce::File& file)
{
    return "'" + file.getFullPathName().toStdString() + "'";
}
} // namespace oxbloom::host
