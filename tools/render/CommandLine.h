// The renderer's command line, parsed into what to do. Paths are resolved against the working
// folder; anything unexpected is an error rather than a guess.
#pragma once

#include "Renderer.h"

namespace oxbloom::render
{
// main() follows the message with the pointer to --help, so messages leave it out.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct Command
{
    enum class Mode
    {
        render,
        renderMany, // IN... --out-dir FOLDER
        list,
        listPresets,
        exportPresets,
        presetsPicture,
        picture,
        help,
        version
    };

    Mode mode = Mode::render;
    RenderJob job;
    bool quiet = false;

    // A lone output name renders the demo but never replaces an existing file: it may be an
    // input whose output was forgotten. --demo says it outright.
    bool demoMayReplaceOutput = false;

    juce::Array<juce::File> inputs; // renderMany: each written into outputFolder
    juce::File outputFolder;

    juce::File picture; // --picture, or --presets-picture
    juce::File presetsFolder;
    juce::File before;
    juce::File after;
    juce::StringArray captions;
};

// Throws UsageError for unknown options, missing values and wrong numbers of files.
// Where renderMany writes `input`: its name in the output folder, with .wav unless its
// extension is already one the renderer writes.
juce::File outputFor(const juce::File& input, const juce::File& outputFolder);

Command parseCommandLine(const juce::StringArray& args, const juce::File& workingFolder,
                         const juce::File& defaultPlugin);

extern const char* const usageText;
} // namespace oxbloom::render
