// The bytes of a page on their way to its stream: gathered into chunks and
// handed on within the page's byte limit.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

// A page that would grow past the byte limit its writer was given; what was
// written of it stays within the limit.
class EPageLimitError : public std::runtime_error {
public:
    EPageLimitError() : std::runtime_error("Page larger than its byte limit") {}
};

class TPageSink {
public:
    // Runs `writePage`, whose Write calls go to `stream`; what was assembled
    // before a failure still reaches the stream, and the failure passes on.
    // Raises EFileError when the stream fails.
    void Run(std::ostream& stream, const std::function<void()>& writePage);
    void Write(std::string_view piece);

    void SetByteLimit(uint64_t bytes) { FByteLimit = bytes; }
    uint64_t BytesWritten() const { return FBytesWritten; }

private:
    void Flush();
    // Hands bytes to the stream, within the byte limit.
    void WriteOut(std::string_view bytes);

    std::ostream* FStream = nullptr;
    std::string FBuffer;
    uint64_t FByteLimit = std::numeric_limits<uint64_t>::max();
    uint64_t FBytesWritten = 0;
};

// Creates (or replaces) the file and hands its stream to `save`. Raises
// EFileError when the file cannot be created or written; a partly written
// file stays.
void SavePageFile(const std::string& fileName, const std::function<void(std::ostream&)>& save);
