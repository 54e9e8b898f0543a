// What the renderer says about a file libsndfile cannot open: whichever message libsndfile gives,
// the user reads what is wrong with the file, never the reader's insides. Only the property is
// held to libsndfile's own table, so a newer libsndfile, whose table differs, passes as well.
#include "ReaderMessages.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <regex>
#include <string>

using oxbloom::render::plainReaderMessage;

namespace
{
// Words that name the reader's own workings rather than the file.
const std::regex internalWords{ R"(\b(internal|Internal|struct|pointer|malloc|psf_\w*|SF_\w+)\b)" };
} // namespace

TEST(ReaderMessages, NoMessageInLibsndfilesTableNamesTheReadersInsides)
{
    int checked = 0;
    for (int number = 0; number < 1000; ++number)
    {
        const std::string message = sf_error_number(number);
        if (message.rfind("Not a valid error number", 0) == 0)
            continue;

        SCOPED_TRACE(message);
        const auto plain = plainReaderMessage(message);
        EXPECT_FALSE(std::regex_search(plain, internalWords)) << plain;
        EXPECT_FALSE(plain.empty());
        ++checked;
    }
    EXPECT_GT(checked, 50) << "libsndfile's table of messages is missing";
}

TEST(ReaderMessages, KnownMessagesSayWhatIsWrongWithTheFileAndPlainOnesStay)
{
    struct MessageCase
    {
        const char* libsndfile;
        const char* plain;
    };
    const MessageCase cases[] = {
        { "Internal error : SF_INFO struct incomplete.",
          "its header does not describe its audio completely: a chunk it needs is missing, "
          "doubled or out of place" },
        { "Internal psf_fseek() failed.", "it ends before a part its header points to" },
        { "Error in WAV file. No 'data' chunk marker.",
          "Error in WAV file. No 'data' chunk marker." },
        { "Format not recognised.", "Format not recognised." },
        { "Internal error : a message no libsndfile has written yet.",
          "it is damaged in a way the reader cannot name" },
        { "", "it is damaged in a way the reader cannot name" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainReaderMessage(c.libsndfile), c.plain) << c.libsndfile;
}
