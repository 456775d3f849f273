/*
 * Gathers a page's output into 64 KiB chunks and writes them to a stream within a byte limit. Run
 * binds the stream for one page; Write works only inside Run, because WriteOut writes through
 * FStream.
 */
#include "html/PageSink.h"

#include <fstream>
#include <ostream>

#include "platform/FileSystem.h"

namespace {

// The page is handed to the stream in chunks of this size.
constexpr size_t kChunkSize = 1 << 16;

} // namespace

void TPageSink::Run(std::ostream& stream, const std::function<void()>& writePage)
{
    FStream = &stream;
    FBytesWritten = 0;
    FBuffer.clear();
    try {
        writePage();
    } catch (...) {
        // A second failure while flushing is swallowed so that the first one is rethrown.
        try {
            Flush();
        } catch (...) {
        }
        FStream = nullptr;
        throw;
    }
    Flush();
    FStream = nullptr;
}

void TPageSink::Write(std::string_view piece)
{
    // A block of rows is large already: it goes to the stream without a copy.
    if (piece.size() >= kChunkSize) {
        Flush();
        WriteOut(piece);
        return;
    }
    FBuffer += piece;
    if (FBuffer.size() >= kChunkSize)
        Flush();
}

void TPageSink::Flush()
{
    WriteOut(FBuffer);
    FBuffer.clear();
}

void TPageSink::WriteOut(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // The check comes before any writing, so a chunk that would cross the limit is dropped whole;
    // written bytes never exceed the limit, so the subtraction cannot wrap.
    if (bytes.size() > FByteLimit - FBytesWritten)
        throw EPageLimitError();
    FBytesWritten += bytes.size();
    FStream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!*FStream)
        throw EFileError("Stream write error");
}

void SavePageFile(const std::string& fileName, const std::function<void(std::ostream&)>& save)
{
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    if (!file)
        throw EFileError(EFileError::CreateMessage(fileName));
    save(file);
    file.close();
    if (!file)
        throw EFileError(EFileError::WriteMessage(fileName));
}
