/*
 * Writes an output so that its final name appears only when the data is complete. createStream()
 * opens the temporary file, or the device itself, and hands out a forwarding stream; close()
 * reports what went wrong while writing, and commit() closes and then renames. The forwarding
 * streams borrow the file stream held here, so they must not be written to after close(), commit()
 * or a further createStream().
 */
#include "OutputFile.h"

#include "RenderError.h"

#include <sys/stat.h>

namespace oxbloom::render
{
void checkWritableDestination(const juce::File& destination, const char* role)
{
    if (destination.isDirectory())
        throw RenderError(std::string(role) + " " + quoted(destination)
                          + " is a folder; give a file name");
    if (!destination.getParentDirectory().isDirectory())
        throw RenderError(std::string(role) + " folder " + quoted(destination.getParentDirectory())
                          + " does not exist");
}

bool isSameFile(const juce::File& a, const juce::File& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    // A name that does not exist yet fails stat(), so an output still to be created is never the
    // same as its input.
    if (::stat(a.getFullPathName().toRawUTF8(), &first) != 0
        || ::stat(b.getFullPathName().toRawUTF8(), &second) != 0)
        return false;

    // Inode numbers are unique only within one device, so both fields must match.
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

namespace
{
// True for an existing destination that is not a regular file or a folder: a device or a pipe.
bool isDevice(const juce::File& file)
{
#if JUCE_WINDOWS
    juce::ignoreUnused(file);
    return false;
#else
    struct stat info
    {
    };
    // stat() follows links, so a link to a device counts as one. A missing destination fails
    // stat() and takes the temporary file's route.
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && !S_ISREG(info.st_mode)
           && !S_ISDIR(info.st_mode);
#endif
}
} // namespace

OutputFile::OutputFile(const juce::File& target)
    : destination(target)
    , direct(isDevice(target))
    , temporary(target, juce::TemporaryFile::useHiddenFile)
{
    checkWritableDestination(destination, "output");
}

OutputFile::~OutputFile()
{
    // The file must be closed before the temporary's destructor deletes it, as some platforms
    // refuse to delete an open file.
    file.reset();
}

namespace
{
// Passes everything to a stream it does not own.
class ForwardingStream final : public juce::OutputStream
{
public:
    explicit ForwardingStream(juce::OutputStream& destination)
        : target(destination)
    {
    }

    void flush() override { target.flush(); }
    bool setPosition(juce::int64 position) override { return target.setPosition(position); }
    juce::int64 getPosition() override { return target.getPosition(); }
    bool write(const void* data, size_t numBytes) override { return target.write(data, numBytes); }

private:
    juce::OutputStream& target;
};
} // namespace

std::unique_ptr<juce::OutputStream> OutputFile::createStream()
{
    // A device is written unbuffered, so that each write reports its own failure (a full
    // device) rather than a flush, whose sync a device refuses.
    if (direct)
    {
        file = std::make_unique<juce::FileOutputStream>(destination, 0);
        if (file->failedToOpen())
            throw RenderError("cannot write " + quoted(destination) + ": "
                              + file->getStatus().getErrorMessage().toStdString());
        return std::make_unique<ForwardingStream>(*file);
    }

    // The assignment destroys the stream of an earlier call, and anything that one still had
    // buffered is written out before the truncation below discards it.
    file = std::make_unique<juce::FileOutputStream>(temporary.getFile());
    // A FileOutputStream opens an existing file at its end, so without the rewind and truncation a
    // second stream would append to the first one's data.
    if (file->failedToOpen() || !file->setPosition(0) || file->truncate().failed())
        throw RenderError("cannot write in " + quoted(destination.getParentDirectory()) + ": "
                          + file->getStatus().getErrorMessage().toStdString());
    return std::make_unique<ForwardingStream>(*file);
}

void OutputFile::close()
{
    // A second close() does nothing, which lets commit() follow an explicit one.
    if (file == nullptr)
        return;

    if (!direct)
        file->flush();
    // The status is copied after the flush, so it includes a failure there, and before the reset,
    // which destroys the stream that holds it.
    const auto status = file->getStatus();
    file.reset();
    if (status.failed())
        throw RenderError("cannot write " + quoted(destination) + ": "
                          + status.getErrorMessage().toStdString());
}

void OutputFile::commit()
{
    // A failed write throws here, before the rename, and leaves the old destination untouched.
    close();
    if (direct)
        return;
    if (!temporary.overwriteTargetFileWithTemporary())
        throw RenderError("cannot write " + quoted(destination));
}

void writeWholeFile(const juce::File& destination, const juce::MemoryBlock& data)
{
    OutputFile file(destination);
    {
        // The inner scope ends the forwarding stream before commit() closes the file beneath it.
        auto stream = file.createStream();
        if (!stream->write(data.getData(), data.getSize()))
        {
            file.close(); // throws with the reason
            throw RenderError("cannot write " + quoted(destination));
        }
    }
    file.commit();
}
} // namespace oxbloom::render
