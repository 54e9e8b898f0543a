#include "OutputFile.h"

#include "RenderError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace oxbloom::render
{
namespace
{
mode_t defaultFileMode()
{
    // Read the process's umask without keeping a change: new files get the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}
} // namespace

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
    if (::stat(a.getFullPathName().toRawUTF8(), &first) != 0
        || ::stat(b.getFullPathName().toRawUTF8(), &second) != 0)
        return false;

    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

OutputFile::OutputFile(const juce::File& target)
    : destination(target)
{
    checkWritableDestination(destination, "output");

    const auto pattern = destination.getParentDirectory()
                             .getChildFile("." + destination.getFileName() + ".partial-XXXXXX")
                             .getFullPathName()
                             .toStdString();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0)
        throw RenderError("cannot write in " + quoted(destination.getParentDirectory()) + ": "
                          + std::strerror(errno));

    ::fchmod(descriptor, defaultFileMode());
    ::close(descriptor);
    temporary = juce::File(juce::String::fromUTF8(name.data()));
}

OutputFile::~OutputFile()
{
    file.reset();
    if (!committed)
        temporary.deleteFile();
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
    file = std::make_unique<juce::FileOutputStream>(temporary);
    if (file->failedToOpen() || !file->setPosition(0) || file->truncate().failed())
        throw RenderError("cannot write " + quoted(temporary) + ": "
                          + file->getStatus().getErrorMessage().toStdString());
    return std::make_unique<ForwardingStream>(*file);
}

void OutputFile::close()
{
    if (file == nullptr)
        return;

    file->flush();
    const auto status = file->getStatus();
    file.reset();
    if (status.failed())
        throw RenderError("cannot write " + quoted(destination) + ": "
                          + status.getErrorMessage().toStdString());
}

void OutputFile::commit()
{
    close();
    if (std::rename(temporary.getFullPathName().toRawUTF8(),
                    destination.getFullPathName().toRawUTF8())
        != 0)
        throw RenderError("cannot write " + quoted(destination) + ": " + std::strerror(errno));

    committed = true;
}

void writeWholeFile(const juce::File& destination, const juce::MemoryBlock& data)
{
    OutputFile file(destination);
    {
        auto stream = file.createStream();
        if (!stream->write(data.getData(), data.getSize()))
            throw RenderError("cannot write " + quoted(destination));
    }
    file.commit();
}
} // namespace oxbloom::render
