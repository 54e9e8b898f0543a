// File names beyond ASCII, as users have them ("Café.wav", "日本.wav"): they render as input, as
// output and in --out-dir, and messages print them as they are. The Windows build runs this too,
// where a program's narrow arguments cannot hold such names.
#include "RenderTestSupport.h"
#include "RendererFormats.h"

using namespace oxbloom::test;

namespace
{
juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}
} // namespace

TEST(FileNames, AccentedAndNonLatinNamesWorkAsInputOutputAndFolder)
{
    ScratchFolder folder;
    RendererFormats formats;
    constexpr double nameRate = 48000.0;
    const auto cafe = folder.file(utf8("Caf\xc3\xa9.wav"));
    const auto nihon = folder.file(utf8("\xe6\x97\xa5\xe6\x9c\xac.wav"));
    const auto signal = testSignal(2, 4800, nameRate);
    ASSERT_TRUE(writeAudio(*formats.findFormatForFileExtension("wav"), cafe, signal, nameRate, 16));

    const auto toOther =
        runRenderer({ cafe.getFullPathName(), nihon.getFullPathName(), "--dry", "--quiet" });
    ASSERT_EQ(toOther.exitCode, 0) << toOther.output;
    EXPECT_EQ(
        largestDifference(readAudio(formats, nihon).samples, readAudio(formats, cafe).samples),
        0.0f);

    const auto outFolder = folder.file(utf8("\xe6\x97\xa5\xe6\x9c\xac"));
    ASSERT_TRUE(outFolder.createDirectory());
    const auto many = runRenderer({ cafe.getFullPathName(), nihon.getFullPathName(), "--out-dir",
                                    outFolder.getFullPathName(), "--dry", "--quiet" });
    ASSERT_EQ(many.exitCode, 0) << many.output;
    EXPECT_TRUE(outFolder.getChildFile(cafe.getFileName()).existsAsFile());
    EXPECT_TRUE(outFolder.getChildFile(nihon.getFileName()).existsAsFile());

    const auto missing = folder.file(utf8("Caf\xc3\xa9-\xe6\x97\xa5\xe6\x9c\xac-missing.wav"));
    const auto refused =
        runRenderer({ missing.getFullPathName(), folder.file("out.wav").getFullPathName() });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output.trimEnd(),
              "oxbloom-render: error: input '" + missing.getFullPathName() + "' does not exist");
}
