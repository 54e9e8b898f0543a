// oxbloom_write_user_preset FOLDER NAME [ID=VALUE...]: sets the parameters (plain values) of an
// in-process processor and saves them as the user preset NAME in FOLDER, through the processor's
// own preset API. Exits 1 with the reason on standard error when the save is refused.
#include "processor/PluginProcessor.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: oxbloom_write_user_preset FOLDER NAME [ID=VALUE...]\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    oxbloom::TessalyoxbloomAudioProcessor processor;
    processor.getPresets().setUserFolder(juce::File(juce::CharPointer_UTF8(argv[1])));

    for (int i = 3; i < argc; ++i)
    {
        const juce::String setting{ juce::CharPointer_UTF8(argv[i]) };
        auto* parameter = processor.getValueTreeState().getParameter(
            setting.upToFirstOccurrenceOf("=", false, false));
        if (parameter == nullptr)
        {
            std::cerr << "no parameter in " << setting << "\n";
            return 2;
        }
        const auto value = setting.fromFirstOccurrenceOf("=", false, false).getFloatValue();
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    const auto saved =
        processor.getPresets().saveUserPreset(juce::String(juce::CharPointer_UTF8(argv[2])));
    if (saved.failed())
    {
        std::cerr << saved.getErrorMessage() << "\n";
        return 1;
    }
    return 0;
}
