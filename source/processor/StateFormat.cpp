/*
 * Checks a serialized value tree in a dry walk before JUCE's own reader may build it. The free
 * readTree hands the bytes to isSafeToRead, whose SafetyCheck reads the same fields in order,
 * weighing element counts and binary sizes against the bytes left. The walk's methods share one
 * stream position and one verdict, which starts true and can only turn false.
 */
#include "processor/StateFormat.h"

namespace StateFormat
{
namespace
{
// Walks the bytes with the same primitive reads as ValueTree::readFromStream and
// var::readFromStream, so it follows exactly the path the reader will take, but allocates
// nothing for the counts it meets.
class SafetyCheck
{
public:
    SafetyCheck(const void* data, size_t numBytes)
        : input(data, numBytes, false)
    {
    }

    bool run()
    {
        // The return value only tells whether a tree came out: an empty root name gives false here
        // while the verdict stays true.
        readTree(0);
        return safe;
    }

private:
    enum Marker
    {
        intMarker = 1,
        boolTrueMarker = 2,
        boolFalseMarker = 3,
        doubleMarker = 4,
        stringMarker = 5,
        int64Marker = 6,
        arrayMarker = 7,
        binaryMarker = 8
    };

    bool fitsInRemainingBytes(int count) const
    {
        return static_cast<juce::int64>(count) <= input.getNumBytesRemaining();
    }

    void reject() { safe = false; }

    // Returns false when the reader would produce an invalid tree here (or the data is unsafe).
    bool readTree(int depth)
    {
        if (depth > maxNestingDepth)
        {
            reject();
            return false;
        }

        if (input.readString().isEmpty())
            return false;

        const auto numProperties = input.readCompressedInt();
        // On a negative count the reader stops with a valid tree that has no properties or
        // children, so true lets the parent go on to its next child.
        if (numProperties < 0)
            return true;
        // Each name takes at least its terminating byte, so 1000 properties with 20 bytes left
        // cannot be real.
        if (!fitsInRemainingBytes(numProperties))
        {
            reject();
            return false;
        }

        for (int i = 0; i < numProperties && safe; ++i)
            if (input.readString().isNotEmpty())
                readVar(depth + 1);

        if (!safe)
            return false;

        const auto numChildren = input.readCompressedInt();
        if (!fitsInRemainingBytes(numChildren))
        {
            reject();
            return false;
        }

        for (int i = 0; i < numChildren; ++i)
            if (!readTree(depth + 1))
                break;

        return safe;
    }

    void readVar(int depth)
    {
        if (depth > maxNestingDepth)
        {
            reject();
            return;
        }

        // The size counts the type byte as well, so a binary value announced as 5 has 4 bytes of
        // data.
        const auto numBytes = input.readCompressedInt();
        if (numBytes <= 0)
            return;

        switch (input.readByte())
        {
        case intMarker:
            input.readInt();
            break;
        case int64Marker:
            input.readInt64();
            break;
        case doubleMarker:
            input.readDouble();
            break;
        case boolTrueMarker:
        case boolFalseMarker:
            break;
        case binaryMarker:
            // The reader allocates the whole announced size before it reads.
            if (!fitsInRemainingBytes(numBytes - 1))
                reject();
            else
                input.skipNextBytes(numBytes - 1);
            break;
        case arrayMarker:
        {
            const auto numItems = input.readCompressedInt();
            if (!fitsInRemainingBytes(numItems))
            {
                reject();
                return;
            }
            for (int i = numItems; --i >= 0 && safe;)
                readVar(depth + 1);
            break;
        }
        case stringMarker:
        default:
            input.skipNextBytes(numBytes - 1);
            break;
        }
    }

    // Mutable because getNumBytesRemaining is not const in JUCE, while fitsInRemainingBytes is.
    mutable juce::MemoryInputStream input;
    bool safe = true;
};
} // namespace

bool isSafeToRead(const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return false;

    return SafetyCheck(data, numBytes).run();
}

juce::ValueTree readTree(const void* data, int sizeInBytes)
{
    // The sign is tested before the cast, which would turn -1 into an enormous size_t.
    if (sizeInBytes <= 0 || !isSafeToRead(data, static_cast<size_t>(sizeInBytes)))
        return {};

    return juce::ValueTree::readFromData(data, static_cast<size_t>(sizeInBytes));
}
} // namespace StateFormat
