/*
 * Finds out how many samples a FLAC file really yields, compared with the total its header claims.
 * measureFlac reads the claim from the header, then opens the file again through a
 * PatchedInputStream that shows the total as zero, and takes the reader's own count. The file
 * itself is never changed.
 */
#include "FlacLength.h"

namespace oxbloom::render
{
namespace
{
// The upper 4 bits of this byte belong to the field before it and must survive the patch.
constexpr int streamInfoTotalOffset = 13; // within STREAMINFO: 4 bits here, then 4 bytes
constexpr int totalFieldSize = 5;

// Another stream with a few bytes replaced, so a reader sees a changed header.
class PatchedInputStream final : public juce::InputStream
{
public:
    PatchedInputStream(std::unique_ptr<juce::InputStream> s, juce::int64 offset,
                       juce::MemoryBlock bytes)
        : source(std::move(s))
        , patchStart(offset)
        , patch(std::move(bytes))
    {
    }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition(juce::int64 position) override { return source->setPosition(position); }

    int read(void* destination, int maxBytes) override
    {
        // Noted before reading, because the read moves the position.
        const auto start = source->getPosition();
        const auto numRead = source->read(destination, maxBytes);
        const juce::Range<juce::int64> patched(
            patchStart, patchStart + static_cast<juce::int64>(patch.getSize()));
        // Only the part of the patch inside this read is copied. With the patch at 21 to 26, a
        // read starting at 23 gets its last 3 bytes; a failed read counts as empty.
        const auto overlap = patched.getIntersectionWith({ start, start + juce::jmax(0, numRead) });
        if (!overlap.isEmpty())
            std::memcpy(static_cast<char*>(destination) + (overlap.getStart() - start),
                        static_cast<const char*>(patch.getData())
                            + (overlap.getStart() - patchStart),
                        static_cast<size_t>(overlap.getLength()));
        return numRead;
    }

private:
    std::unique_ptr<juce::InputStream> source;
    juce::int64 patchStart;
    juce::MemoryBlock patch;
};

// Where "fLaC" starts: at the beginning, or after an ID3v2 tag.
juce::int64 flacStreamStart(juce::InputStream& input)
{
    juce::uint8 tag[10] = {};
    if (input.read(tag, 10) != 10 || std::memcmp(tag, "ID3", 3) != 0)
        return 0;

    // Each size byte carries 7 bits, so 0, 0, 2, 1 means 2 * 128 + 1 = 257. The size leaves out
    // the 10-byte header and the optional footer, which are added below.
    const juce::int64 size =
        (tag[6] & 0x7f) << 21 | (tag[7] & 0x7f) << 14 | (tag[8] & 0x7f) << 7 | (tag[9] & 0x7f);
    const bool hasFooter = (tag[5] & 0x10) != 0;
    return 10 + size + (hasFooter ? 10 : 0);
}
} // namespace

InputLength measureFlac(const juce::File& file, juce::int64 readerLength)
{
    const InputLength asRead{ readerLength, readerLength };
    juce::FileInputStream input(file);
    if (!input.openedOk())
        return asRead;

    // "fLaC", then the first metadata block's header, which must be STREAMINFO (type 0).
    const auto start = flacStreamStart(input);
    juce::uint8 header[8 + 34] = {};
    if (!input.setPosition(start) || input.read(header, sizeof(header)) != sizeof(header)
        || std::memcmp(header, "fLaC", 4) != 0 || (header[4] & 0x7f) != 0)
        return asRead;

    const auto* total = header + 8 + streamInfoTotalOffset;
    // Widened before the shift, as the 36-bit total does not fit 32 bits.
    const auto claimed = static_cast<juce::int64>(total[0] & 0x0f) << 32
                         | static_cast<juce::int64>(juce::ByteOrder::bigEndianInt(total + 1));
    // Zero means the total is unknown, so there is no claim to check.
    if (claimed == 0)
        return asRead;

    // With the total cleared, JUCE's reader decodes the whole file to count its samples.
    juce::uint8 cleared[totalFieldSize] = { static_cast<juce::uint8>(total[0] & 0xf0) };
    auto stream = std::make_unique<PatchedInputStream>(
        std::make_unique<juce::FileInputStream>(file), start + 8 + streamInfoTotalOffset,
        juce::MemoryBlock(cleared, sizeof(cleared)));
    // The reader takes over the stream; passing true has it deleted if opening fails.
    std::unique_ptr<juce::AudioFormatReader> counter(
        juce::FlacAudioFormat().createReaderFor(stream.release(), true));
    if (counter == nullptr)
        return { claimed, juce::jmin(claimed, readerLength) };

    // A claim of 288000 with 100000 samples decoded gives 100000; samples beyond the claim are not
    // counted.
    return { claimed, juce::jmin(claimed, counter->lengthInSamples) };
}
} // namespace oxbloom::render
