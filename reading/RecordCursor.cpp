/*
 * Walks the records of a TBIFFStream for the reader. Fetch either moves to the next record or
 * hands the current one back once when a handler left it unconsumed. FetchContinue draws a
 * following CONTINUE into Data inside a handler. ReadContinuedString and PassContinued use it to
 * read strings and byte runs across record boundaries.
 */
#include "reading/RecordCursor.h"

#include <algorithm>
#include <stdexcept>

TRecordCursor::TRecordCursor(TBIFFStream& stream) : Stream(stream) {}

void TRecordCursor::ReportProgress()
{
    if (!OnProgress) return;
    uint32_t size = Stream.StreamSize();
    // The fraction read so far, so position 512 of 2048 reports 0.25; an empty stream counts as
    // finished.
    OnProgress(size == 0 ? 1.0 : double(Stream.StreamPosition()) / double(size));
}

bool TRecordCursor::Fetch()
{
    if (FEndOfRecords) return false;
    if (!Consumed) {
        // The first unconsumed turn returns the same record again (Retries goes 0 to 1); a second
        // unconsumed turn throws.
        if (Retries++ == 0) return true;
        throw std::runtime_error("Error: BIFF record can not be processed");
    }
    bool fetched = Stream.NextRecord();
    Consumed = false;
    Retries = 0;
    FEndOfRecords = !fetched;
    ReportProgress();
    return fetched;
}

bool TRecordCursor::FetchContinue()
{
    // Marks the current record as dealt with, so Fetch advances instead of handing it back. When
    // the next record is not a CONTINUE, Fetch leaves it unconsumed for the loop to dispatch.
    Consumed = true;
    if (!Fetch() || Record().Id != ContinueRecordId) return false;
    Consumed = true; // read as part of the record before it
    return true;
}

namespace {

void AppendWidened(std::string& out, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        out += char(bytes[i]);
        out += '\0';
    }
}

} // namespace

TContinuedString TRecordCursor::ReadContinuedString(size_t charCount, uint8_t optionByte)
{
    TContinuedString result;
    bool pieceWide = optionByte & 1;
    size_t read = 0;
    while (read < charCount) {
        TEasyStream& data = Data();
        if (data.Remaining() == 0) {
            if (!FetchContinue()) break;
            // A CONTINUE with an empty body holds no option byte, so one more is fetched.
            if (data.Size() == 0 && !FetchContinue()) break;
            uint8_t option = 0;
            if (!data.ReadByte(option)) continue; // an empty CONTINUE again: fetch the next one
            pieceWide = option & 1;
        }
        size_t remaining = data.Remaining();
        const uint8_t* bytes = data.Data() + data.Position();
        size_t k;
        if (pieceWide) {
            // The earlier one-byte characters are widened in place, so "ab" becomes 61 00 62 00
            // before the wide bytes are appended.
            if (!result.Wide) {
                std::string narrow;
                narrow.swap(result.Bytes);
                AppendWidened(result.Bytes, reinterpret_cast<const uint8_t*>(narrow.data()), narrow.size());
                result.Wide = true;
            }
            k = std::min(remaining / 2, charCount - read);
            result.Bytes.append(reinterpret_cast<const char*>(bytes), 2 * k);
            // A single odd byte left in a two-byte piece holds no whole
            // character: it is dropped and reading goes on with the next
            // CONTINUE record, so every turn consumes bytes or a record.
            data.Skip(k == 0 ? remaining : 2 * k);
        } else {
            k = std::min(remaining, charCount - read);
            if (result.Wide) AppendWidened(result.Bytes, bytes, k);
            else result.Bytes.append(reinterpret_cast<const char*>(bytes), k);
            data.Skip(k);
        }
        read += k;
    }
    return result;
}

bool TRecordCursor::SkipContinued(size_t count)
{
    return PassContinued(count, nullptr);
}

bool TRecordCursor::ReadContinued(size_t count, std::string& out)
{
    return PassContinued(count, &out);
}

bool TRecordCursor::PassContinued(size_t count, std::string* out)
{
    while (count > 0) {
        // Data runs out here only at a record boundary, so the next CONTINUE must supply the rest.
        if (Data().Remaining() == 0 && !FetchContinue()) return false;
        size_t n = std::min(count, Data().Remaining());
        if (out) out->append(reinterpret_cast<const char*>(Data().Data() + Data().Position()), n);
        Data().Skip(n);
        count -= n;
    }
    return true;
}
