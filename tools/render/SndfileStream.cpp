// The callbacks through which libsndfile reads a JUCE file stream.
#include "SndfileStream.h"

#include <cstdio>

namespace oxbloom::render
{
SndfileStream::SndfileStream(const juce::File& file)
    : stream(file)
{
}

SNDFILE* SndfileStream::open(SF_INFO& info)
{
    // One table serves every stream: it holds only static functions, and `this`, passed below,
    // comes back to them as `user`.
    static SF_VIRTUAL_IO io{ &length, &seek, &read, &write, &tell };
    return sf_open_virtual(&io, SFM_READ, &info, this);
}

juce::FileInputStream& SndfileStream::of(void* user)
{
    return static_cast<SndfileStream*>(user)->stream;
}

sf_count_t SndfileStream::length(void* user)
{
    return of(user).getTotalLength();
}

sf_count_t SndfileStream::seek(sf_count_t offset, int whence, void* user)
{
    auto& stream = of(user);
    // SEEK_SET falls through to 0. In a file of 1000 bytes, offset -10 from SEEK_END gives 990.
    const auto base = whence == SEEK_CUR   ? stream.getPosition()
                      : whence == SEEK_END ? stream.getTotalLength()
                                           : 0;
    if (base + offset < 0 || !stream.setPosition(base + offset))
        return -1;
    return stream.getPosition();
}

sf_count_t SndfileStream::read(void* destination, sf_count_t count, void* user)
{
    // JUCE reads take an int, so a larger request is cut to 2^30 bytes and read short. A negative
    // result becomes 0, meaning nothing read.
    const auto wanted = static_cast<int>(juce::jmin<sf_count_t>(count, 1 << 30));
    return juce::jmax(0, of(user).read(destination, wanted));
}

sf_count_t SndfileStream::write(const void*, sf_count_t, void*)
{
    // The table needs an entry, but the file is opened for reading only.
    return 0;
}

sf_count_t SndfileStream::tell(void* user)
{
    return of(user).getPosition();
}
} // namespace oxbloom::render
