#include "ReaderMessages.h"

#include <array>
#include <regex>
#include <utility>

namespace oxbloom::render
{
std::string plainReaderMessage(const std::string& libsndfileMessage)
{
    // The messages of libsndfile's error table that opening a file can give and that name no
    // fault of the file's, each with what it means for the file.
    static const std::array<std::pair<const char*, const char*>, 8> rewritten{ {
        { "Internal error : SF_INFO struct incomplete.",
          "its header does not describe its audio completely: a chunk it needs is missing, "
          "doubled or out of place" },
        { "SF_PRIVATE struct incomplete and end of header parsing.",
          "its header ends before it describes its audio" },
        { "Unspecified internal error.", "it is damaged in a way the reader cannot name" },
        { "Internal psf_fseek() failed.", "it ends before a part its header points to" },
        { "Error : parameters OK, but psf_seek() failed.",
          "it ends before a part its header points to" },
        { "Internal malloc () failed.",
          "its header asks for more memory than the machine can give" },
        { "Internal error, Bad pointer.", "the reader could not open it" },
        { "Supported file format but file is malformed.",
          "its format is known but the file is damaged" },
    } };

    for (const auto& [message, plain] : rewritten)
        if (libsndfileMessage == message)
            return plain;

    // Any other message that names the reader's own workings, as a newer libsndfile's may.
    static const std::regex internalWords{
        R"(\b(internal|Internal|struct|pointer|malloc|psf_\w*|SF_\w+)\b)"
    };
    if (libsndfileMessage.empty() || std::regex_search(libsndfileMessage, internalWords))
        return "it is damaged in a way the reader cannot name";
    return libsndfileMessage;
}
} // namespace oxbloom::render
