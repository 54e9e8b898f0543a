// The factory presets as test parameters: named after the preset in test names and failures.
#pragma once

#include "processor/FactoryPresets.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <ostream>

namespace oxbloom
{
inline void PrintTo(const FactoryPreset& preset, std::ostream* os)
{
    *os << preset.name;
}

namespace test
{
inline std::string presetName(const ::testing::TestParamInfo<FactoryPreset>& info)
{
    return juce::String(info.param.name)
        .retainCharacters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
        .toStdString();
}
} // namespace test
} // namespace oxbloom
