/*
 * Loads and saves whole files as memory blocks, reporting every failure as a juce::Result whose
 * message quotes the path concerned. A save runs from replaceWholeFile, which checks the target
 * and its folder, through writeWholeFile, which fills a temporary file, to the rename over the
 * target. The reader and both writers use isRegularFile to tell plain files from whatever else a
 * path may name. Nothing is kept between calls.
 */
#include "processor/presets/SafeFile.h"

#if !JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace oxbloom::SafeFile
{
namespace
{
juce::String quotedPath(const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

juce::Result failedWrite(const juce::File& file, const juce::Result& status)
{
    const auto reason = status.failed() ? status.getErrorMessage() : juce::String("write failed");
    return juce::Result::fail("Could not write " + quotedPath(file) + ": " + reason);
}
} // namespace

bool isRegularFile(const juce::File& file)
{
#if JUCE_WINDOWS
    // Windows' devices have reserved names, which preset names never take.
    return file.existsAsFile();
#else
    struct stat info
    {
    };
    // stat follows symbolic links, so a link to a plain file passes; a missing path makes the call
    // fail, which gives false.
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
#endif
}

juce::Result readWholeFile(const juce::File& file, juce::MemoryBlock& contents, juce::int64 largest)
{
    // Emptied first, so a refusal leaves no bytes of an earlier load. A failure inside the loop
    // can still leave pieces here, so the contents count only with an ok result.
    contents.reset();
    if (!isRegularFile(file))
        return juce::Result::fail(quotedPath(file) + " is not a file that can be read.");
    if (file.getSize() > largest)
        return juce::Result::fail(quotedPath(file) + " is too large to be a preset.");

    juce::FileInputStream input(file);
    if (input.failedToOpen())
        return juce::Result::fail("Could not open " + quotedPath(file) + ": "
                                  + input.getStatus().getErrorMessage());

    // Read in pieces rather than by the size reported, which may change under us.
    char piece[4096];
    for (int got; (got = input.read(piece, sizeof(piece))) > 0;)
    {
        contents.append(piece, static_cast<size_t>(got));
        // With the default limit, 256 full pieces make 1048576 bytes and pass; one byte more is
        // refused.
        if (static_cast<juce::int64>(contents.getSize()) > largest)
            return juce::Result::fail(quotedPath(file) + " is too large to be a preset.");
    }
    return juce::Result::ok();
}

juce::Result writeWholeFile(const juce::File& file, const juce::MemoryBlock& contents)
{
    // Unbuffered, so each write reports its own failure (a full disk) before the flush's sync.
    juce::FileOutputStream output(file, 0);
    if (output.failedToOpen())
        return failedWrite(file, output.getStatus());
    // The stream opens at the end of an existing file; a device has no length to cut.
    if (isRegularFile(file) && (!output.setPosition(0) || output.truncate().failed()))
        return failedWrite(file, output.getStatus());
    if (!output.write(contents.getData(), contents.getSize()))
        return failedWrite(file, output.getStatus());
    output.flush();
    // Asked again after the flush, because the sync can fail when the write itself reported
    // success.
    if (output.getStatus().failed())
        return failedWrite(file, output.getStatus());
    return juce::Result::ok();
}

juce::Result replaceWholeFile(const juce::File& target, const juce::MemoryBlock& contents)
{
    // isRegularFile is false for a missing target too, so exists() comes first to let a first save
    // through.
    if (target.exists() && !isRegularFile(target))
        return juce::Result::fail(quotedPath(target)
                                  + " is not a regular file; it was left as it is.");

    const auto folder = target.getParentDirectory();
    if (!folder.isDirectory())
    {
        const auto created = folder.createDirectory();
        if (created.failed() || !folder.isDirectory())
            return juce::Result::fail(
                "Could not create the folder " + quotedPath(folder)
                + (created.failed() ? ": " + created.getErrorMessage() : juce::String(".")));
    }

    // Its destructor deletes the temporary file if it is still there, so the early returns below
    // leave no litter.
    const juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    const auto written = writeWholeFile(temporary.getFile(), contents);
    if (written.failed())
        return juce::Result::fail("Could not save " + quotedPath(target) + "; "
                                  + written.getErrorMessage());

    if (!temporary.getFile().replaceFileIn(target))
        return juce::Result::fail("Could not replace " + quotedPath(target) + ".");
    return juce::Result::ok();
}
} // namespace oxbloom::SafeFile
