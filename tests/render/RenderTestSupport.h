// Helpers for tests that run oxbloom-render as a separate program: a scratch folder per test,
// the program's exit code and output, and test signals written as audio files.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

namespace oxbloom::test
{
struct ToolRun
{
    int exitCode = -1;
    juce::String output; // standard output and error together
};

// The renderer the build made. A Windows build's tests run under Wine, which shows the build
// machine's / as drive Z:.
inline juce::String rendererPath()
{
#if JUCE_WINDOWS
    return "Z:" + juce::String(OXBLOOM_RENDER_TOOL).replaceCharacter('/', '\\');
#else
    return OXBLOOM_RENDER_TOOL;
#endif
}

// Runs the renderer with `args` and waits for it.
inline ToolRun runRenderer(const juce::StringArray& args)
{
    juce::StringArray command{ rendererPath() };
    command.addArray(args);

    juce::ChildProcess process;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};

    ToolRun run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    run.exitCode = static_cast<int>(process.getExitCode());
    return run;
}

// A file as the renderer's command line takes it.
inline juce::String path(const juce::File& file)
{
    return file.getFullPathName();
}

// A fresh, empty folder for one test, removed afterwards.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto name = juce::String(test->test_suite_name()) + "-" + test->name();
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("oxbloom-render-tests")
                     .getNonexistentChildFile(name.replaceCharacters("/", "_"), "");
        folder.createDirectory();
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }

    // Every file in the folder, hidden ones included: a failed render must leave nothing behind.
    juce::StringArray names() const
    {
        juce::StringArray result;
        for (const auto& entry : folder.findChildFiles(juce::File::findFilesAndDirectories, false))
            result.add(entry.getFileName());
        result.sort(false);
        return result;
    }

private:
    juce::File folder;
};

// A test signal: a different tone on each channel with a slow swell, so every stage of the
// chain has something to do.
inline juce::AudioBuffer<float> testSignal(int numChannels, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            const double t = i / sampleRate;
            const double swell = 0.3 + 0.2 * std::sin(juce::MathConstants<double>::twoPi * 1.5 * t);
            buffer.setSample(channel, i,
                             static_cast<float>(swell
                                                * std::sin(juce::MathConstants<double>::twoPi
                                                           * (220.0 * (channel + 1)) * t)));
        }
    return buffer;
}

inline bool writeAudio(juce::AudioFormat& format, const juce::File& file,
                       const juce::AudioBuffer<float>& buffer, double sampleRate, int bitsPerSample)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (stream->failedToOpen())
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
        stream.get(), sampleRate, static_cast<unsigned int>(buffer.getNumChannels()), bitsPerSample,
        {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
}

struct AudioFile
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    juce::String formatName;
};

// Reads a file with the given formats; fails the test when it cannot.
inline AudioFile readAudio(juce::AudioFormatManager& formats, const juce::File& file)
{
    AudioFile result;
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return result;
    }

    result.samples.setSize(static_cast<int>(reader->numChannels),
                           static_cast<int>(reader->lengthInSamples));
    reader->read(&result.samples, 0, static_cast<int>(reader->lengthInSamples), 0, true, true);
    result.sampleRate = reader->sampleRate;
    result.bitsPerSample = static_cast<int>(reader->bitsPerSample);
    result.formatName = reader->getFormatName();
    return result;
}

inline float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest =
                std::max(largest, std::abs(a.getSample(channel, i) - b.getSample(channel, i)));
    return largest;
}
} // namespace oxbloom::test
