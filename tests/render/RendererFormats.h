// The formats the renderer reads and writes: WAV (the default), AIFF and FLAC. Only for tests
// built against the tools' JUCE: the plug-in's own JUCE reads no FLAC.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace oxbloom::test
{
struct RendererFormats : juce::AudioFormatManager
{
    RendererFormats()
    {
        registerFormat(new juce::WavAudioFormat(), true);
        registerFormat(new juce::AiffAudioFormat(), false);
        registerFormat(new juce::FlacAudioFormat(), false);
    }
};
} // namespace oxbloom::test
