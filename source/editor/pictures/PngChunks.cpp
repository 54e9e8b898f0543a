// Walking the chunks of a PNG and checking each one against its checksum.
#include "editor/pictures/PngChunks.h"

#include <libdeflate.h>

namespace oxbloom::png
{
bool Chunk::hasRightChecksum() const
{
    // The stored checksum follows the data directly. Widening the length first keeps the sum from
    // wrapping.
    return libdeflate_crc32(0, type, size_t{ length } + 4) == bigEndian(data + length);
}

std::optional<Chunk> ChunkWalk::next()
{
    // Twelve bytes are the smallest chunk, one without data. The subtractions cannot wrap, since
    // `position` never passes `end`.
    if (end - position < 12)
        return std::nullopt;

    const auto length = bigEndian(data + position);
    if (length > 0x7fffffffu || end - position - 12 < length)
        return std::nullopt;

    const Chunk chunk{ data + position + 4, data + position + 8, length };
    for (int i = 0; i < 4; ++i)
        if (!isLetter(chunk.type[i]))
            return std::nullopt;

    const bool checked = chunk.is("IDAT")     ? checksums.imageData
                         : chunk.isCritical() ? true
                                              : checksums.ancillary;
    if (checked && !chunk.hasRightChecksum())
        return std::nullopt;

    // Moves on only after every check, so a walk stopped at a bad chunk stays there.
    position += size_t{ length } + 12;
    return chunk;
}
} // namespace oxbloom::png
