// oxbloom-artwork: renders every picture the Oxbloom editor embeds, byte for byte the same on
// every run.
//
//   oxbloom-artwork --out <dir> [--sheet <contact-sheet.png>] [--icons <dir>] [--fonts <dir>]
//
// The lettering uses the DejaVu font files (Serif Bold, Sans Bold) found in --fonts.
#include "Artwork.h"
#include "editor/pictures/FilmStripWriter.h"

#include <tuple>

using namespace oxbloom;

namespace
{
// Runs as a single pass: read the arguments, load both typefaces, render the whole set into
// memory, then write it out. The icons and the contact sheet are optional and are made last from
// the same rendered set. The first failure ends the run with a message on stderr, leaving files
// already written in place. Exit codes tell the cause: 2 for a missing output folder argument, 3
// for fonts, 1 for a folder or picture that could not be written.
juce::Typeface::Ptr loadTypeface(const juce::File& file)
{
    juce::MemoryBlock data;

    // An unreadable file gives a null typeface, which main tests before rendering anything.
    if (!file.loadFileAsData(data))
        return nullptr;

    return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
}

// A film strip (frames > 1) in the layout that lets the editor inflate one frame at a time;
// any other picture as JUCE writes it.
bool writePng(const juce::Image& image, const juce::File& file, int frames = 1)
{
    // Encoding goes to memory first, so a failed encode leaves an existing file on disk untouched.
    juce::MemoryOutputStream bytes;

    const bool written = frames > 1 ? writeFilmStripPng(image, frames, bytes)
                                    : juce::PNGImageFormat().writeImageToStream(image, bytes);
    if (!written)
        return false;

    return file.replaceWithData(bytes.getData(), bytes.getDataSize());
}

// Returns the fallback when the flag is absent or is the last argument with nothing after it. If a
// flag is repeated, the first one counts.
juce::String argumentAfter(const juce::StringArray& args, const juce::String& flag,
                           const juce::String& fallback)
{
    const auto index = args.indexOf(flag);
    return (index >= 0 && index + 1 < args.size()) ? args[index + 1] : fallback;
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray args;
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

    const auto outArgument = argumentAfter(args, "--out", {});
    // Catches both an absent --out and one with no value, since either yields the empty fallback.
    if (outArgument.isEmpty())
    {
        std::fprintf(stderr, "usage: oxbloom-artwork --out <dir> [--sheet <png>] [--icons <dir>] "
                             "[--fonts <dir>]\n");
        return 2;
    }

    // getChildFile resolves a relative path against the working directory and takes an absolute
    // one as it stands, so both forms work for every path argument.
    const juce::File outDir(juce::File::getCurrentWorkingDirectory().getChildFile(outArgument));
    const juce::File fontDir(juce::File::getCurrentWorkingDirectory().getChildFile(
        argumentAfter(args, "--fonts", OXBLOOM_ARTWORK_FONT_DIR)));

    artwork::Fonts fonts{ loadTypeface(fontDir.getChildFile("DejaVuSerif-Bold.ttf")),
                          loadTypeface(fontDir.getChildFile("DejaVuSans-Bold.ttf")) };

    // Tested before the output folder is created, so a run without fonts leaves nothing behind.
    if (fonts.serifBold == nullptr || fonts.sansBold == nullptr)
    {
        std::fprintf(stderr, "oxbloom-artwork: DejaVu fonts not found in %s\n",
                     fontDir.getFullPathName().toRawUTF8());
        return 3;
    }

    // Succeeds when the folder already exists, so repeated runs can share one output folder.
    if (!outDir.createDirectory())
    {
        std::fprintf(stderr, "oxbloom-artwork: cannot create %s\n",
                     outDir.getFullPathName().toRawUTF8());
        return 1;
    }

    // The values are matched to members by position. Nearly all are plain images, so two swapped
    // entries would compile and simply end up under each other's file names; keep this order in
    // step with the struct.
    artwork::RenderedSet set{
        artwork::renderKnobStrip(),          artwork::renderFaderStrip(),
        artwork::renderPad(false, fonts),    artwork::renderPad(true, fonts),
        artwork::renderVuNeedleStrip(),      artwork::renderVuScale(fonts),
        artwork::renderVuBacking(fonts),     artwork::renderBackground(fonts),
        artwork::renderLogo(fonts),          artwork::renderWidePad(false, fonts),
        artwork::renderWidePad(true, fonts), artwork::renderPresetPlate(fonts)
    };

    // The entries point into set, which must outlive this table. The last value must equal the
    // frame count the strip was rendered with, because anything above 1 selects the film strip
    // writer; 1 gives an ordinary PNG.
    const std::tuple<const char*, const juce::Image*, int> files[] = {
        { "Knob_mid.png", &set.knob, artwork::knobFrames },
        { "Ver_slider.png", &set.fader, artwork::faderFrames },
        { "pad_off.png", &set.padOff, 1 },
        { "pad_on.png", &set.padOn, 1 },
        { "vu_meter.png", &set.needle, artwork::vu::needleFrames },
        { "scale_vu-meter.png", &set.scale, 1 },
        { "VU_meter_back.png", &set.backing, 1 },
        { "back_a.png", &set.background, 1 },
        { "logo.png", &set.logo, 1 },
        { "wide_pad_off.png", &set.widePadOff, 1 },
        { "wide_pad_on.png", &set.widePadOn, 1 },
        { "preset_plate.png", &set.presetPlate, 1 },
    };

    for (const auto& [name, image, frames] : files)
    {
        if (!writePng(*image, outDir.getChildFile(name), frames))
        {
            std::fprintf(stderr, "oxbloom-artwork: cannot write %s\n", name);
            return 1;
        }
    }

    // The application icon in the folder layout of an icon theme: DIR/48x48/apps/NAME.png.
    const auto iconsArgument = argumentAfter(args, "--icons", {});
    if (iconsArgument.isNotEmpty())
    {
        const auto iconsDir = juce::File::getCurrentWorkingDirectory().getChildFile(iconsArgument);
        // Each size goes in its own folder, so the file name can be the same for all of them.
        for (const auto size : artwork::appIconSizes)
        {
            const auto file = iconsDir.getChildFile(juce::String(size) + "x" + juce::String(size))
                                  .getChildFile("apps")
                                  .getChildFile("tessaly-oxbloom.png");
            // writePng does not create folders itself. The result is not tested here; a folder
            // that could not be made shows up as a failed write just below.
            file.getParentDirectory().createDirectory();
            // Icons are derived from the knob strip already in memory, not from the PNG written
            // earlier.
            if (!writePng(artwork::renderAppIcon(set.knob, size), file))
            {
                std::fprintf(stderr, "oxbloom-artwork: cannot write %s\n",
                             file.getFullPathName().toRawUTF8());
                return 1;
            }
        }
    }

    const auto sheetArgument = argumentAfter(args, "--sheet", {});
    if (sheetArgument.isNotEmpty())
    {
        const auto sheetFile = juce::File::getCurrentWorkingDirectory().getChildFile(sheetArgument);
        // The sheet's path is independent of --out, so its folder may not exist yet.
        sheetFile.getParentDirectory().createDirectory();

        if (!writePng(artwork::renderContactSheet(set, fonts), sheetFile))
        {
            std::fprintf(stderr, "oxbloom-artwork: cannot write the contact sheet\n");
            return 1;
        }
    }

    return 0;
}
