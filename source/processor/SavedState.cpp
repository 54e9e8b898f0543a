#include "processor/SavedState.h"

#include "processor/ParameterDefinitions.h"

#include <limits>

namespace oxbloom
{
namespace
{
using StateFormat::idProperty;
using StateFormat::valueProperty;

const juce::Identifier variablesType{ "Variables" };
const juce::Identifier groupType{ "Group" };
const juce::Identifier variableType{ "Parameter" };
const juce::Identifier nameProperty{ "name" };
const juce::Identifier widthProperty{ "width" };
const juce::Identifier heightProperty{ "height" };
} // namespace

SavedState::SavedState(juce::AudioProcessorValueTreeState& parameterTree)
    : parameters(parameterTree)
    , variableTree(createVariableTree())
{
}

// "Variables" holds the editor's size as "width" and "height" once stored, and a constant group
// that earlier versions wrote and still read.
juce::ValueTree SavedState::createVariableTree()
{
    juce::ValueTree variables(variablesType);
    juce::ValueTree group(groupType);
    group.setProperty(nameProperty, "Vars", nullptr);

    for (const auto* sizeName : { "width", "height" })
    {
        juce::ValueTree parameter(variableType);
        parameter.setProperty(idProperty, sizeName, nullptr);
        parameter.setProperty(valueProperty, 0.0, nullptr);
        group.appendChild(parameter, nullptr);
    }

    variables.appendChild(group, nullptr);
    return variables;
}

juce::ValueTree SavedState::createTree(const std::array<float, ids::all.size()>& plainValues)
{
    juce::ValueTree state(StateFormat::parametersType);
    for (size_t i = 0; i < ids::all.size(); ++i)
    {
        juce::ValueTree child(StateFormat::parameterType);
        child.setProperty(idProperty, ids::all[i], nullptr);
        child.setProperty(valueProperty, static_cast<double>(plainValues[i]), nullptr);
        state.appendChild(child, nullptr);
    }
    state.appendChild(createVariableTree(), nullptr);
    return state;
}

void SavedState::write(juce::MemoryBlock& destination)
{
    // The parameter tree receives new values on a timer; copyState() flushes them first, so a
    // save right after a change carries the new value.
    parameters.copyState();

    auto state = parameters.state;
    if (state.isValid() && variableTree.isValid() && !variableTree.getParent().isValid())
        state.appendChild(variableTree, nullptr);

    juce::MemoryOutputStream stream(destination, false);
    withoutImpliedParameters(state).writeToStream(stream);
}

// A parameter added after the first nine (a later version hint) is saved only when it differs
// from its default, which is what a state without it means: a state that keeps to what the first
// nine can say is then the same bytes that earlier versions wrote and read.
juce::ValueTree SavedState::withoutImpliedParameters(const juce::ValueTree& state) const
{
    juce::ValueTree written = state;
    for (auto* parameter : parameters.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr || !addedLater(*ranged)
            || ranged->getValue() != ranged->getDefaultValue())
            continue;

        if (written == state)
            written = state.createCopy();
        for (auto i = written.getNumChildren(); --i >= 0;)
            if (written.getChild(i)[idProperty].toString() == ranged->paramID)
                written.removeChild(i, nullptr);
    }
    return written;
}

bool SavedState::addedLater(const juce::RangedAudioParameter& parameter)
{
    return parameter.getVersionHint() > firstParametersVersionHint;
}

bool SavedState::read(const void* data, int sizeInBytes)
{
    // Bytes that read as a tree of another name are no state of ours, as unreadable bytes are:
    // taking one would change the name of every later save.
    auto tree = StateFormat::readTree(data, sizeInBytes);
    if (!tree.hasType(StateFormat::parametersType))
    {
        variableTree = {};
        return false;
    }
    variableTree = tree.getChildWithName(variablesType);

    repairParameterChildren(tree);
    parameters.replaceState(tree);

    windowWidth =
        static_cast<float>(static_cast<double>(variableTree.getProperty(widthProperty, 0.0)));
    windowHeight =
        static_cast<float>(static_cast<double>(variableTree.getProperty(heightProperty, 0.0)));
    return true;
}

// A parameter that the loaded tree does not name keeps its current value, but for one added after
// the first nine, which takes its default: the state comes from a version that saved it only
// when it differed from that, or from one that did not know it. The framework would give it a
// fresh child without a value, and so its default; name it here with its value. A
// value that is not a number is unreadable too, and would reach the audio as NaN gains.
// Only text names a parameter: a child whose id is anything else is dropped, because the
// framework turns every child's id into text, and JUCE's text form of a NaN is undefined.
void SavedState::repairParameterChildren(juce::ValueTree& tree) const
{
    for (auto i = tree.getNumChildren(); --i >= 0;)
        if (tree.getChild(i).hasProperty(idProperty) && !tree.getChild(i)[idProperty].isString())
            tree.removeChild(i, nullptr);

    for (auto* parameter : parameters.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr)
            continue;

        const auto currentValue = ranged->convertFrom0to1(ranged->getValue());
        bool named = false;

        for (auto child : tree)
        {
            if (child[idProperty].toString() != ranged->paramID)
                continue;

            named = true;
            if (child.hasProperty(valueProperty)
                && std::isnan(static_cast<double>(child[valueProperty])))
                child.setProperty(valueProperty, currentValue, nullptr);
        }

        if (named)
            continue;

        juce::ValueTree child(StateFormat::parameterType);
        child.setProperty(idProperty, ranged->paramID, nullptr);
        child.setProperty(valueProperty,
                          addedLater(*ranged) ? ranged->convertFrom0to1(ranged->getDefaultValue())
                                              : currentValue,
                          nullptr);
        tree.addChild(child, tree.indexOf(variableTree) >= 0 ? tree.indexOf(variableTree) : -1,
                      nullptr);
    }
}

// Stored as whole numbers on the tree, which the next save carries, and as floats for the next
// editor of this instance, even when the tree was lost to an unreadable load.
void SavedState::storeEditorSize(int width, int height)
{
    if (variableTree.isValid())
    {
        variableTree.setProperty(widthProperty, width, nullptr);
        variableTree.setProperty(heightProperty, height, nullptr);
    }

    windowWidth = static_cast<float>(width);
    windowHeight = static_cast<float>(height);
}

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

    // InputStream::readCompressedInt as JUCE's reader takes it (a size byte whose top bit is the
    // sign, then up to four little-endian bytes), without its negation: that is undefined for
    // the one count whose magnitude an int cannot hold, minus 2^31, and such a count is unsafe.
    int readCount()
    {
        const auto sizeByte = static_cast<juce::uint8>(input.readByte());
        if (sizeByte == 0)
            return 0;
        const int numBytes = sizeByte & 0x7f;
        if (numBytes > 4)
            return 0;
        char bytes[4] = {};
        if (input.read(bytes, numBytes) != numBytes)
            return 0;

        const auto magnitude = static_cast<juce::int64>(
            static_cast<juce::int32>(juce::ByteOrder::littleEndianInt(bytes)));
        const auto count = (sizeByte & 0x80) != 0 ? -magnitude : magnitude;
        if (count > std::numeric_limits<int>::max())
        {
            reject();
            return 0;
        }
        return static_cast<int>(count);
    }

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

        const auto numProperties = readCount();
        if (numProperties < 0)
            return true;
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

        const auto numChildren = readCount();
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

        const auto numBytes = readCount();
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
            const auto numItems = readCount();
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
    if (sizeInBytes <= 0 || !isSafeToRead(data, static_cast<size_t>(sizeInBytes)))
        return {};

    return juce::ValueTree::readFromData(data, static_cast<size_t>(sizeInBytes));
}
} // namespace StateFormat
} // namespace oxbloom
