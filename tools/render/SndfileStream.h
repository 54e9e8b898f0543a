// libsndfile's virtual I/O over a JUCE file stream: libsndfile reads the file through it, so
// that any file name opens on every system (on Windows, sf_open takes names in the ANSI code
// page, which cannot hold most of them). Read only.
#pragma once

#include <juce_core/juce_core.h>

#include <sndfile.h>

namespace oxbloom::render
{
class SndfileStream
{
public:
    explicit SndfileStream(const juce::File& file);

    bool openedOk() const { return stream.openedOk(); }

    // libsndfile's handle on the file, or nullptr when it refuses it; the stream must outlive
    // the handle.
    SNDFILE* open(SF_INFO& info);

private:
    static juce::FileInputStream& of(void* user);
    static sf_count_t length(void* user);
    static sf_count_t seek(sf_count_t offset, int whence, void* user);
    static sf_count_t read(void* destination, sf_count_t count, void* user);
    static sf_count_t write(const void*, sf_count_t, void*);
    static sf_count_t tell(void* user);

    juce::FileInputStream stream;
};
} // namespace oxbloom::render
