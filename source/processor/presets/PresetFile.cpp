/*
 * Builds and parses a VST3 preset file in memory. Writing lays out a header, the plug-in's state
 * with the wrapper's private data, and a chunk list whose offset the header carries. Reading goes
 * the other way: locateState follows that offset to the Comp entry and narrows the chunk to the
 * plug-in's own state, then readState turns it into settings. Both stages report through
 * juce::Result, and the caller's settings are assigned only once the whole state has been
 * accepted.
 */
#include "processor/presets/PresetFile.h"

#include "processor/SavedState.h"
#include "processor/presets/SafeFile.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace oxbloom::PresetFile
{
namespace
{
// The layout of Steinberg's preset file (vstpresetfile.cpp in the VST3 SDK).
constexpr size_t classIdSize = 32;
// 4 + 4 + 32 + 8 = 48 bytes: tag, version, class id, list offset. The class id therefore starts at
// byte 8 and the offset field at byte 40.
constexpr size_t headerSize = 4 + 4 + classIdSize + 8;
static_assert(headerSize == smallestFile);
constexpr size_t listOffsetPosition = headerSize - 8;
constexpr size_t listEntrySize = 4 + 8 + 8;
constexpr juce::int32 formatVersion = 1;
constexpr juce::int32 largestEntryCount = 128;

// What JUCE's VST3 wrapper appends to the plug-in's state: 8 zero bytes, its private tree, the
// tree's size as 8 bytes and this identifier.
constexpr const char* privateDataIdentifier = "JUCEPrivateData";

void writeInt32(juce::MemoryOutputStream& out, juce::int32 value)
{
    out.writeInt(value);
}

void writeInt64(juce::MemoryOutputStream& out, juce::int64 value)
{
    out.writeInt64(value);
}

// The plug-in's state as the wrapper saves it: the state tree, then the wrapper's private data.
juce::MemoryBlock componentState(const PresetSettings& settings)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    SavedState::createTree(settings.values).writeToStream(out);

    juce::MemoryOutputStream privateData;
    juce::ValueTree privateTree(privateDataIdentifier);
    privateTree.setProperty("Bypass", false, nullptr);
    privateTree.writeToStream(privateData);

    writeInt64(out, 0);
    out.write(privateData.getData(), privateData.getDataSize());
    writeInt64(out, static_cast<juce::int64>(privateData.getDataSize()));
    out.write(privateDataIdentifier, std::strlen(privateDataIdentifier));
    // The stream can leave the block larger than its contents; flush trims it before the block's
    // size is used.
    out.flush();
    return block;
}

// Unsigned, so a stored negative offset or size becomes huge and fails the range checks.
juce::uint64 readUInt64(const juce::uint8* bytes)
{
    return static_cast<juce::uint64>(juce::ByteOrder::littleEndianInt64(bytes));
}

juce::Result damaged()
{
    return juce::Result::fail("The file is damaged or not an Oxbloom preset.");
}

// The plug-in's own state inside the Comp chunk: the wrapper's private data cut off the end.
size_t stateSizeWithin(const juce::uint8* chunk, size_t size)
{
    const auto identifierSize = std::strlen(privateDataIdentifier);
    if (size < identifierSize + 16
        || std::memcmp(chunk + size - identifierSize, privateDataIdentifier, identifierSize) != 0)
        return size;

    // For a 1000-byte chunk with the 15-character identifier and a 60-byte private tree, 1000 - 15
    // - 16 - 60 leaves 909 bytes of state; the 16 are the zero bytes and the size field.
    const auto privateSize = readUInt64(chunk + size - identifierSize - 8);
    // Compared before subtracting, since the unsigned difference would wrap; 0 makes locateState
    // report damage.
    if (privateSize > size - identifierSize - 16)
        return 0;
    return size - identifierSize - 16 - static_cast<size_t>(privateSize);
}

juce::Result readState(const juce::uint8* chunk, size_t stateSize, PresetSettings& settings)
{
    const auto tree = StateFormat::readTree(chunk, static_cast<int>(stateSize));
    if (!tree.hasType(StateFormat::parametersType))
        return damaged();

    // Filled apart from the caller's settings, which stay untouched on failure. When an id occurs
    // twice the last value wins, and unknown ids are skipped.
    auto read = defaultSettings();
    std::array<bool, ids::all.size()> named{};
    for (const auto& child : tree)
    {
        const auto& id = child[StateFormat::idProperty];
        if (!id.isString())
            continue;
        const auto index = indexOfParameter(id.toString());
        if (index < 0)
            continue;
        // A missing property reads as 0.0 here, so the hasProperty test is what tells it from a
        // stored zero.
        const auto value = static_cast<double>(child[StateFormat::valueProperty]);
        // A value no float can hold is as damaged as one that is not a number.
        if (!child.hasProperty(StateFormat::valueProperty) || !std::isfinite(value)
            || std::abs(value) > std::numeric_limits<float>::max())
            return damaged();
        read.values[static_cast<size_t>(index)] = static_cast<float>(value);
        named[static_cast<size_t>(index)] = true;
    }

    // The first nine are in every preset; those added later take their defaults when absent.
    const auto firstNine = static_cast<size_t>(indexOfParameter(ids::mix));
    for (size_t i = 0; i < firstNine; ++i)
        if (!named[i])
            return juce::Result::fail("The preset lacks some of its settings; it is damaged.");

    settings = read;
    return juce::Result::ok();
}
} // namespace

juce::MemoryBlock write(const PresetSettings& settings)
{
    const auto state = componentState(settings);

    juce::MemoryBlock file;
    juce::MemoryOutputStream out(file, false);
    out.write("VST3", 4);
    writeInt32(out, formatVersion);
    out.write(componentClassId, classIdSize);
    // A state of 1000 bytes puts the list at 48 + 1000 = 1048; the header needs this number before
    // the state is written.
    const auto listOffset = static_cast<juce::int64>(headerSize + state.getSize());
    writeInt64(out, listOffset);
    out.write(state.getData(), state.getSize());

    out.write("List", 4);
    // The count must match the entries below: Comp covers the state, Cont is an empty chunk placed
    // at the list's own offset.
    writeInt32(out, 2);
    out.write("Comp", 4);
    writeInt64(out, static_cast<juce::int64>(headerSize));
    writeInt64(out, static_cast<juce::int64>(state.getSize()));
    out.write("Cont", 4);
    writeInt64(out, listOffset);
    writeInt64(out, 0);
    out.flush();
    return file;
}

namespace
{
// Finds the plug-in's own state in a preset file's bytes, checking every offset and size.
juce::Result locateState(const void* data, size_t size, const juce::uint8*& state,
                         size_t& stateSize)
{
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (bytes == nullptr || size < headerSize)
        return juce::Result::fail("The file is too short to be a preset.");
    if (std::memcmp(bytes, "VST3", 4) != 0)
        return juce::Result::fail("The file is not a VST3 preset.");
    if (std::memcmp(bytes + 8, componentClassId, classIdSize) != 0)
        return juce::Result::fail("The file is a preset of another plug-in.");

    const auto listOffset = readUInt64(bytes + listOffsetPosition);
    // The offset is held against size before the subtraction, which could otherwise wrap; the 8
    // bytes are the tag and count read next.
    if (listOffset < headerSize || listOffset > size || size - listOffset < 8
        || std::memcmp(bytes + listOffset, "List", 4) != 0)
        return damaged();

    const auto count = static_cast<juce::int32>(
        juce::ByteOrder::littleEndianInt(bytes + static_cast<size_t>(listOffset) + 4));
    const auto entries = static_cast<size_t>(listOffset) + 8;
    // Dividing the room left avoids an overflowing product: with 40 bytes after the count, two
    // 20-byte entries fit and three do not.
    if (count <= 0 || count > largestEntryCount
        || (size - entries) / listEntrySize < static_cast<size_t>(count))
        return damaged();

    for (size_t i = 0; i < static_cast<size_t>(count); ++i)
    {
        const auto* entry = bytes + entries + i * listEntrySize;
        if (std::memcmp(entry, "Comp", 4) != 0)
            continue;

        const auto offset = readUInt64(entry + 4);
        const auto chunkSize = readUInt64(entry + 12);
        // With 1096 bytes and an offset of 48, a chunk may take up to 1048; adding offset and size
        // instead could wrap past the check.
        if (offset < headerSize || offset > size || chunkSize > size - offset)
            return damaged();

        state = bytes + offset;
        stateSize = stateSizeWithin(state, static_cast<size_t>(chunkSize));
        // The upper limit is there because readState passes the size on as an int.
        if (stateSize == 0 || stateSize > static_cast<size_t>(std::numeric_limits<int>::max()))
            return damaged();
        return juce::Result::ok();
    }
    return damaged();
}
} // namespace

juce::Result read(const void* data, size_t size, PresetSettings& settings)
{
    const juce::uint8* state = nullptr;
    size_t stateSize = 0;
    if (const auto located = locateState(data, size, state, stateSize); located.failed())
        return located;
    return readState(state, stateSize, settings);
}

juce::Result read(const juce::File& file, PresetSettings& settings)
{
    juce::MemoryBlock contents;
    const auto loaded = SafeFile::readWholeFile(file, contents);
    if (loaded.failed())
        return loaded;
    // The located state points into contents, which must live until readState is done.
    return read(contents.getData(), contents.getSize(), settings);
}

} // namespace oxbloom::PresetFile
