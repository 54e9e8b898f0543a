#include "PcmDataChunk.h"

namespace oxbloom::render
{
namespace
{
juce::String readTag(juce::InputStream& input)
{
    char tag[4] = {};
    if (input.read(tag, 4) != 4)
        return {};
    return juce::String(tag, 4);
}

// Chunks are padded to an even length.
bool skipChunk(juce::InputStream& input, juce::int64 start, juce::int64 size)
{
    const auto next = start + size + (size & 1);
    return next <= input.getTotalLength() && input.setPosition(next);
}

std::optional<PcmDataChunk> findWavData(juce::InputStream& input, bool isRf64, int bytesPerFrame)
{
    juce::int64 rf64DataSize = 0;
    while (!input.isExhausted())
    {
        const auto tag = readTag(input);
        const juce::int64 size = static_cast<juce::uint32>(input.readInt());
        const auto start = input.getPosition();

        if (isRf64 && tag == "ds64")
        {
            input.readInt64(); // the RIFF size
            rf64DataSize = input.readInt64();
        }
        else if (tag == "data")
        {
            // RF64 keeps the data size in ds64; the chunk's own size is a placeholder.
            const auto bytes = isRf64 && rf64DataSize > 0 ? rf64DataSize : size;
            return PcmDataChunk{ start, bytes / bytesPerFrame, bytes / bytesPerFrame };
        }

        if (!skipChunk(input, start, size))
            break;
    }
    return std::nullopt;
}

std::optional<PcmDataChunk> findAiffData(juce::InputStream& input, int bytesPerFrame)
{
    std::optional<juce::int64> commFrames;
    std::optional<PcmDataChunk> data;

    // COMM may come before or after SSND; both are needed.
    while (!input.isExhausted() && !(commFrames.has_value() && data.has_value()))
    {
        const auto tag = readTag(input);
        const juce::int64 size = static_cast<juce::uint32>(input.readIntBigEndian());
        const auto start = input.getPosition();

        if (tag == "COMM")
        {
            input.readShortBigEndian(); // the channel count
            commFrames = static_cast<juce::uint32>(input.readIntBigEndian());
        }
        else if (tag == "SSND")
        {
            // An offset and a block size come before the first frame.
            const juce::int64 offset = static_cast<juce::uint32>(input.readIntBigEndian());
            const auto bytes = juce::jmax<juce::int64>(0, size - 8 - offset);
            data = PcmDataChunk{ start + 8 + offset, 0, bytes / bytesPerFrame };
        }

        if (!skipChunk(input, start, size))
            break;
    }

    if (!commFrames.has_value() || !data.has_value())
        return std::nullopt;
    data->claimedFrames = *commFrames;
    return data;
}
} // namespace

std::optional<PcmDataChunk> findPcmDataChunk(juce::InputStream& input, int bytesPerFrame)
{
    if (bytesPerFrame <= 0 || !input.setPosition(0))
        return std::nullopt;

    const auto container = readTag(input);
    input.readInt(); // the container's size, often a placeholder in the files this checks
    const auto kind = readTag(input);

    if ((container == "RIFF" || container == "RF64") && kind == "WAVE")
        return findWavData(input, container == "RF64", bytesPerFrame);
    if (container == "FORM" && (kind == "AIFF" || kind == "AIFC"))
        return findAiffData(input, bytesPerFrame);
    return std::nullopt;
}
} // namespace oxbloom::render
