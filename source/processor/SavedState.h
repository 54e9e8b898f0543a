// The state saved in the host's project, in one place: the parameter tree with the window-size
// tree ("Variables") appended, written and read in JUCE's binary value-tree format. Reading checks
// the bytes before JUCE's reader sees them and repairs what a damaged state would break.
#pragma once

#include "processor/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace oxbloom
{
class SavedState
{
public:
    explicit SavedState(juce::AudioProcessorValueTreeState& parameters);

    // Replaces the destination's contents with the state.
    void write(juce::MemoryBlock& destination);

    // Restores the parameters and the editor's size; false when the bytes were unreadable or not
    // a parameter tree of ours, which change no parameter and no size, but forget the window-size
    // tree, so later saves carry none.
    bool read(const void* data, int sizeInBytes);

    // The editor's size, saved with the project; 0 by 0 until stored or restored.
    void storeEditorSize(int width, int height);
    juce::Point<float> getEditorSize() const { return { windowWidth, windowHeight }; }

    // The window-size tree as the next save will carry it (invalid after an unreadable load).
    const juce::ValueTree& getVariables() const { return variableTree; }

    // The window-size tree of an instance whose editor was never opened: no size stored.
    static juce::ValueTree createVariableTree();

    // The state of an instance whose parameters hold these plain values (in host order, every
    // one named) and whose editor was never opened: what a preset file carries.
    static juce::ValueTree createTree(const std::array<float, ids::all.size()>& plainValues);

private:
    static bool addedLater(const juce::RangedAudioParameter& parameter);
    juce::ValueTree withoutImpliedParameters(const juce::ValueTree& state) const;
    void repairParameterChildren(juce::ValueTree& tree) const;

    juce::AudioProcessorValueTreeState& parameters;
    juce::ValueTree variableTree;
    float windowWidth = 0.0f;
    float windowHeight = 0.0f;
};

// Reading untrusted bytes. The host hands us bytes from a project file, which may be damaged or
// hostile; JUCE's binary value-tree reader trusts the counts it finds in them.
namespace StateFormat
{
constexpr int maxNestingDepth = 64;

// The parameter tree's names: "PARAMETERS", holding a "PARAM" child for each parameter with its
// "id" and its plain "value".
inline const juce::Identifier parametersType{ "PARAMETERS" };
inline const juce::Identifier parameterType{ "PARAM" };
inline const juce::Identifier idProperty{ "id" };
inline const juce::Identifier valueProperty{ "value" };

// True when JUCE's binary value-tree reader can read these bytes without trusting a count that
// the data cannot back: no element count larger than the bytes left, no binary blob larger than
// the bytes left, no nesting deeper than maxNestingDepth.
bool isSafeToRead(const void* data, size_t numBytes);

// Reads one value tree with JUCE's reader, or returns an invalid tree when the bytes are empty
// or fail isSafeToRead.
juce::ValueTree readTree(const void* data, int sizeInBytes);
} // namespace StateFormat
} // namespace oxbloom
