// What libsndfile says about a file it cannot open, in the user's words. Most of its messages
// name the file's fault plainly ("Error in WAV file. No 'data' chunk marker."); a few read like
// faults of the reader itself ("Internal error : SF_INFO struct incomplete."), though a
// damaged or unusual file causes them. Those are told as what is wrong with the file.
#pragma once

#include <string>

namespace oxbloom::render
{
// The message in plain words: rewritten where it reads like an internal fault, as it is
// otherwise.
std::string plainReaderMessage(const std::string& libsndfileMessage);
} // namespace oxbloom::render
