// A file written under a hidden temporary name in its destination's folder (a
// juce::TemporaryFile) and renamed over the destination only once it is complete, so a failed or
// interrupted run never leaves a half-written file under the name the user asked for. A device
// (/dev/null, /dev/full) is written directly instead: it cannot be renamed over, only written.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace oxbloom::render
{
class OutputFile
{
public:
    // Throws RenderError when the destination is a folder or its folder does not exist.
    explicit OutputFile(const juce::File& destination);

    // The temporary file removes itself unless commit() has renamed it.
    ~OutputFile();

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // A stream onto the temporary file. Several may be created; each starts an empty file.
    // Writers that own their stream get a forwarding one, so the file's own stream outlives
    // them and close() can still report a failed write.
    std::unique_ptr<juce::OutputStream> createStream();

    // Flushes and closes the file; throws RenderError if any write failed (a full disk, say).
    void close();

    // Replaces the destination with the finished temporary file.
    void commit();

private:
    juce::File destination;
    bool direct; // the destination is a device, not a regular file
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::FileOutputStream> file;
};

// Writes `data` as the whole of `destination`, through an OutputFile; throws RenderError.
void writeWholeFile(const juce::File& destination, const juce::MemoryBlock& data);

// True when both names lead to the same file on disk (through links too).
bool isSameFile(const juce::File& a, const juce::File& b);

// Throws RenderError unless `destination` names a file that may be written.
void checkWritableDestination(const juce::File& destination, const char* role);
} // namespace oxbloom::render
