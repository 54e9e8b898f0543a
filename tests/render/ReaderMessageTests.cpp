// What the renderer says about a file libsndfile cannot open: every message in libsndfile's own
// table that opening a file for reading can give is in the user's words, naming what is wrong
// with the file and not the reader's insides.
#include "ReaderMessages.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <regex>
#include <set>
#include <string>

using oxbloom::render::plainReaderMessage;

namespace
{
// Messages about calls the renderer never makes (null or bad pointers, write and seek modes,
// virtual I/O, metadata it does not write, RAW formats it does not open) or about reads that do
// not reach the user.
const std::set<std::string> neverMetWhenReadingAFile{
    "Not a valid SNDFILE* pointer.",
    "NULL SF_INFO pointer passed to libsndfile.",
    "Bad FILE pointer.",
    "Error : This file format does not support read/write mode.",
    "Bad parameter passed to function sf_command.",
    "Error : bad pointer on SF_VIRTUAL_IO struct.",
    "Bad karma in seek during interleave read operation.",
    "Bad karma in read during interleave read operation.",
    "Error : combination of file open mode and seek command is ambiguous.",
    "Error : invalid seek parameters.",
    "Error : bad mode parameter for file open.",
    "Error : attempt to open a pipe in read/write mode.",
    "Error : Cannot open file in read/write mode due to string data in header.",
    "Error : bad coding_history_size in SF_BROADCAST_INFO struct.",
    "Error : SF_BROADCAST_INFO struct too large.",
    "Error: SF_CART_INFO struct too large.",
    "Error: bad tag_text_size in SF_CART_INFO struct.",
    "Error : Trying to set a string when file is not in write mode.",
    "Error. Bad format field in SF_INFO struct when opening a RAW file for read.",
    "Error : Bad SF_CHUNK_INFO pointer.",
    "Error : Bad data pointer in SF_CHUNK_INFO struct.",
    "Error : Length parameter passed to read/write is negative.",
};

// Words that name the reader's own workings rather than the file.
const std::regex internalWords{ R"(\b(internal|Internal|struct|pointer|malloc|psf_\w*|SF_\w+)\b)" };
} // namespace

TEST(ReaderMessages, EveryMessageOpeningAFileCanGiveIsInTheUsersWords)
{
    int checked = 0, rewritten = 0;
    for (int number = 0; number < 1000; ++number)
    {
        const std::string message = sf_error_number(number);
        if (message.rfind("Not a valid error number", 0) == 0
            || neverMetWhenReadingAFile.count(message) > 0)
            continue;

        SCOPED_TRACE(message);
        const auto plain = plainReaderMessage(message);
        EXPECT_FALSE(std::regex_search(plain, internalWords)) << plain;
        EXPECT_FALSE(plain.empty());
        ++checked;
        rewritten += plain != message ? 1 : 0;
    }
    // libsndfile's table is there, and exactly the eight messages the renderer rewords are
    // changed (the two-chunk WAV test sees one of them end to end).
    EXPECT_GT(checked, 100);
    EXPECT_EQ(rewritten, 8);
    EXPECT_EQ(plainReaderMessage("Error in WAV file. No 'data' chunk marker."),
              "Error in WAV file. No 'data' chunk marker.");
}
