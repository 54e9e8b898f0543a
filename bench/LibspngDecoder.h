// libspng's reading of a plain PNG into the picture the editor's decoder gives, for comparing
// decoders in the editor benchmark. A null image where the benchmark is built without libspng.
#pragma once

#include <juce_graphics/juce_graphics.h>

juce::Image decodeWithLibspng(const void* data, size_t size);
