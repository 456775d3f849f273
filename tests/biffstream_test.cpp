/*
 * Tests the record-reading stack from the bottom up: TEasyStream's partial reads, TBIFFStream's
 * splitting of a compound document's "Workbook" stream into records, its decryption after
 * FILEPASS, and TRecordCursor's dispatch, CONTINUE handling, progress and continued strings. Each
 * fixture builds record bytes with TBiffWriter and wraps them into a compound document with
 * XlsFileBytes. TCFile then opens the document, and TBIFFStream reads the stream, optionally with
 * a TRecordCursor on top. Record lists are compared whole through TRec, so a wrong id, a lost
 * record or a shifted byte all fail the same comparison. Many layouts are sized so that records
 * meet or cross the 1024-byte block edges of the stream.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "fixtures/BiffEncrypt.h"
#include "fixtures/BiffWriter.h"
#include "reading/BiffStream.h"
#include "reading/CFile.h"
#include "reading/RecordCursor.h"

namespace {

// Deterministic filler whose bytes also change with each 256-byte period, so a body shifted by 256
// bytes still compares unequal: with seed 1, byte 0 is 1 and byte 256 is (1 + 3328 + 1) mod 256 =
// 2.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i * 13 + i / 256);
    return bytes;
}

// A record stream in a compound document, opened and rewound.
struct TRecordSource {
    // Members are initialised in declaration order (File, Source, Biff), which this list relies
    // on: Source is looked up in File, and Biff reads from Source.
    explicit TRecordSource(const std::vector<uint8_t>& stream, uint32_t sectorSize = 512)
        : File(XlsFileBytes(stream, sectorSize)), Source(dynamic_cast<TCFileStream*>(File.Root->FindItem("Workbook"))),
          Biff(Source)
    {
        // Rewinding here lets every test start with NextRecord at the stream's first record.
        Biff.Rewind();
    }
    TCFile File;
    TCFileStream* Source;
    TBIFFStream Biff;
};

// The defaulted equality compares id and body, so EXPECT_EQ on whole vectors of records reports
// any difference in either.
struct TRec {
    uint32_t Id;
    std::vector<uint8_t> Body;
    bool operator==(const TRec&) const = default;
};

// Drains the stream until NextRecord fails. Record is one member refilled by each call, so each
// body is copied out before the next call.
std::vector<TRec> ReadRecords(TBIFFStream& biff)
{
    std::vector<TRec> records;
    while (biff.NextRecord()) {
        const TEasyStream& data = biff.Record.Data;
        // Each fresh record body must start at position 0 and hold exactly the length from its
        // header.
        EXPECT_EQ(data.Position(), 0u);
        EXPECT_EQ(data.Size(), biff.Record.Length);
        records.push_back({biff.Record.Id, std::vector<uint8_t>(data.Data(), data.Data() + data.Size())});
    }
    return records;
}

// Ids are narrowed to 16 bits, the width the writer takes.
std::vector<uint8_t> StreamOf(const std::vector<TRec>& records)
{
    TBiffWriter writer;
    for (const TRec& r : records) writer.Record(uint16_t(r.Id), r.Body);
    return writer.Bytes();
}

std::string WideBytes(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    return out;
}

} // namespace

TEST(EasyStream, ShortReadsKeepWhatTheyCould)
{
    TEasyStream data;
    data.SetSize(3);
    std::memcpy(data.Data(), "\x34\x12\xAB", 3);
    uint16_t word = 0xFFFF;
    EXPECT_TRUE(data.ReadWord(word));
    EXPECT_EQ(word, 0x1234);
    // The partial read still consumes the byte, so Remaining drops to zero.
    EXPECT_FALSE(data.ReadWord(word)); // one byte left: it replaces the low byte
    EXPECT_EQ(word, 0x12AB);
    EXPECT_EQ(data.Remaining(), 0u);
    uint8_t byte = 7;
    // With nothing left, the target keeps its old value.
    EXPECT_FALSE(data.ReadByte(byte));
    EXPECT_EQ(byte, 7);

    data.SetPosition(1);
    uint32_t dword = 0;
    // From position 1 only 0x12 and 0xAB remain; they fill the two low bytes and the high bytes
    // stay zero, giving 0xAB12.
    EXPECT_FALSE(data.ReadDWord(dword));
    EXPECT_EQ(dword, 0xAB12u);

    data.SetPosition(0);
    std::string text = "keep";
    // Unlike the numeric reads, a string read that cannot be satisfied takes nothing: the text and
    // the position are both unchanged.
    EXPECT_FALSE(data.ReadBytesAsString(text, 4));
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(data.Position(), 0u);
    EXPECT_TRUE(data.ReadBytesAsString(text, 3));
    EXPECT_EQ(text, "\x34\x12\xAB");

    data.SetPosition(0);
    // Skip stops at the end instead of passing it: 10 bytes from position 0 of a 3-byte stream
    // lands on 3.
    data.Skip(10);
    EXPECT_EQ(data.Position(), 3u);
    EXPECT_EQ(data.Remaining(), 0u);
}

TEST(EasyStream, DoubleAndBytes)
{
    TBiffBody body;
    // Nine bytes: an 8-byte double, then one byte. ReadBytes of 4 then finds only the 9, copies it
    // and leaves out[1..3] as they were.
    body.Double(-2.5).U8(9);
    std::vector<uint8_t> bytes = body.Joined();
    TEasyStream data;
    data.SetSize(bytes.size());
    std::memcpy(data.Data(), bytes.data(), bytes.size());
    double value = 0;
    EXPECT_TRUE(data.ReadDouble(value));
    EXPECT_EQ(value, -2.5);
    uint8_t out[4] = {1, 1, 1, 1};
    EXPECT_FALSE(data.ReadBytes(out, 4));
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[1], 1);
}

// Record layouts that put a header at every byte around the first block
// boundary, with a body that spans several blocks after it.
TEST(BIFFStream, RecordsAcrossBlockBoundaries)
{
    // The first record takes 4 + first bytes, so the second header starts at offsets 1016 to 1026.
    // It therefore lies wholly before offset 1024, straddles it at every split point, or lies
    // wholly after it. The 3000-byte body that follows spans several blocks.
    for (size_t first = 1012; first <= 1022; ++first) {
        SCOPED_TRACE(first);
        std::vector<TRec> records = {
            {0x0809, Pattern(first, 1)}, {0x0203, Pattern(14, 2)}, {0x00FC, Pattern(3000, 3)}, {0x0201, {}},
            {0x000A, {}}};
        // The compound document holds the stream in sectors of either size; record reading must
        // give the same records for both.
        for (uint32_t sectorSize : {512u, 4096u}) {
            TRecordSource source(StreamOf(records), sectorSize);
            EXPECT_EQ(ReadRecords(source.Biff), records);
        }
    }
}

TEST(BIFFStream, StreamOfWholeBlocksEndsCleanly)
{
    // Each record is 4 + 1020 = 1024 bytes, so the stream is exactly two whole blocks with no
    // short tail.
    std::vector<TRec> records = {{0x0809, Pattern(1020, 1)}, {0x0203, Pattern(1020, 2)}};
    TRecordSource source(StreamOf(records));
    ASSERT_EQ(source.Source->Size(), 2048u);
    EXPECT_EQ(ReadRecords(source.Biff), records);
    // After the last record the position sits exactly at the end, and a further NextRecord stays
    // false rather than reading past it.
    EXPECT_EQ(source.Biff.StreamPosition(), 2048u);
    EXPECT_EQ(source.Biff.StreamSize(), 2048u);
    EXPECT_FALSE(source.Biff.NextRecord());
}

// Inside a compound document only the stream's end ends the records: records
// of id 0, with a body or empty (padding), are records like others, and the
// zero tail of a short last block holds none.
TEST(BIFFStream, ZeroIdRecordsGoOnToTheStreamsEnd)
{
    std::vector<TRec> records = {{0x0809, Pattern(16, 1)}, {0x0000, {}}, {0x0000, Pattern(12, 2)}, {0x000A, {}}};
    TRecordSource unpadded(StreamOf(records));
    EXPECT_EQ(ReadRecords(unpadded.Biff), records);

    TBiffWriter writer;
    for (const TRec& r : records) writer.Record(uint16_t(r.Id), r.Body);
    // The unpadded records take 20 + 4 + 16 + 4 = 44 bytes. PadTo(1024) fills zeros up to offset
    // 1024, and a NUMBER-like record follows.
    writer.PadTo(1024).Record(0x0203, Pattern(8, 3));
    // The 980 zero bytes read as (1024 - 44) / 4 = 245 empty id-0 records, each a 4-byte zero
    // header.
    for (size_t padding = (1024 - 44) / 4; padding > 0; --padding) records.push_back({0x0000, {}});
    records.push_back({0x0203, Pattern(8, 3)});
    TRecordSource padded(writer.Bytes());
    EXPECT_EQ(ReadRecords(padded.Biff), records);
}

// A bare BIFF2-4 file may be padded with zeros: there an empty record of id 0
// ends the records, while one with a body (BIFF2's DIMENSIONS) does not.
TEST(BIFFStream, EmptyZeroIdEndsABareStream)
{
    const std::vector<TRec> records = {{0x0009, Pattern(4, 1)}, {0x0000, Pattern(8, 2)}, {0x000A, {}}};
    TBiffWriter writer;
    for (const TRec& r : records) writer.Record(uint16_t(r.Id), r.Body);
    // An empty id-0 record, then one more record that must never be reached.
    writer.Record(0x0000).Record(0x0003, Pattern(15, 3));
    TRecordSource source(writer.Bytes());
    // Set before the first NextRecord. With it on, the empty id-0 record ends the reading, while
    // the id-0 record with an 8-byte body is still returned.
    source.Biff.EmptyZeroIdEnds = true;
    EXPECT_EQ(ReadRecords(source.Biff), records);
}

TEST(BIFFStream, CutOffRecordEndsTheRecords)
{
    // The short last block reads as zeros to its end; a body that runs past it fails.
    TBiffWriter writer;
    // The raw header is id 0x00FC with length 0x07D0 = 2000. Its body starts at offset 18 and
    // would end at 2018, past the 1024-byte block that the 518 written bytes fill only partly.
    writer.Record(0x0203, Pattern(10, 1)).Raw({0xFC, 0x00, 0xD0, 0x07}).Raw(Pattern(500, 2));
    TRecordSource source(writer.Bytes());
    EXPECT_EQ(ReadRecords(source.Biff), (std::vector<TRec> {{0x0203, Pattern(10, 1)}}));
}

TEST(BIFFStream, RewindStartsOver)
{
    // Both bodies cross the first block edge, so Rewind must reset the block state as well as the
    // position.
    std::vector<TRec> records = {{0x0809, Pattern(1500, 1)}, {0x0203, Pattern(900, 2)}};
    TRecordSource source(StreamOf(records));
    EXPECT_EQ(ReadRecords(source.Biff), records);
    source.Biff.Rewind();
    EXPECT_EQ(ReadRecords(source.Biff), records);
}

namespace {

// Reads an encrypted stream the way the FILEPASS handler does: verify the
// password against the FILEPASS fields, then start decrypting.
std::vector<TRec> ReadDecrypting(const std::vector<uint8_t>& stream, const std::u16string& password)
{
    TRecordSource source(stream);
    std::vector<TRec> records;
    while (source.Biff.NextRecord()) {
        const TEasyStream& data = source.Biff.Record.Data;
        records.push_back({source.Biff.Record.Id, std::vector<uint8_t>(data.Data(), data.Data() + data.Size())});
        // FILEPASS is copied out in clear above, before decryption starts; only bodies read after
        // it are decrypted.
        if (source.Biff.Record.Id == BiffId::FilePass) {
            const uint8_t* body = data.Data();
            TXLSKey key;
            // Verify takes three fields of the FILEPASS body at offsets 6, 22 and 38, 16 bytes
            // apart. On success it fills key, which StartDecryption then uses for every following
            // body.
            EXPECT_TRUE(Verify(password, body + 6, body + 22, body + 38, key));
            source.Biff.StartDecryption(key);
            EXPECT_TRUE(source.Biff.Decrypting());
        }
    }
    return records;
}

} // namespace

TEST(BIFFStream, DecryptsBodiesAfterFilePass)
{
    // BOF bodies of 8 and 962 bytes: FILEPASS then ends inside block 0 or exactly at its end.
    for (size_t bofSize : {8u, 962u}) {
        for (const std::u16string& password : {DefaultPassword, std::u16string(u"geheim")}) {
            SCOPED_TRACE(bofSize);
            std::vector<TRec> plain = {{0x0809, Pattern(bofSize, 1)}, {0x0031, Pattern(1009, 2)},
                                       {0x0203, Pattern(14, 3)},      {0x00FC, Pattern(4100, 4)},
                                       {0x0201, {}},                  {0x000A, {}}};
            TEncryptOptions options;
            options.Password = password;
            // Every body after FILEPASS is encrypted, so decrypting must give back the whole plain
            // list.
            options.KeepClearRecordsClear = false;
            std::vector<uint8_t> encrypted = EncryptWorkbookStream(StreamOf(plain), options);
            std::vector<TRec> read = ReadDecrypting(encrypted, password);
            // The encrypting writer inserts FILEPASS right after the first BOF, which makes one
            // extra record at index 1.
            ASSERT_EQ(read.size(), plain.size() + 1);
            EXPECT_EQ(read[1].Id, BiffId::FilePass);
            EXPECT_EQ(read[1].Body, FilePassBody(options));
            // With FILEPASS removed, the remaining records must equal the plain ones, id for id
            // and byte for byte.
            read.erase(read.begin() + 1);
            EXPECT_EQ(read, plain);
        }
    }
}

TEST(BIFFStream, RecordsTheStandardKeepsClearAreLeftClearByTheWriter)
{
    TBiffBody boundSheet;
    boundSheet.U32(0x12345678).U16(0).String8(u"Sheet1", false);
    TBiffWriter writer;
    // Six records are written; with FILEPASS inserted the stream holds seven: BOF, FILEPASS,
    // BOUNDSHEET, 0x0203, EOF, sheet BOF, EOF.
    writer.Bof().Record(BiffId::BoundSheet, boundSheet).Record(0x0203, Pattern(20, 1)).Eof().Bof(0x0010).Eof();
    std::vector<uint8_t> encrypted = EncryptWorkbookStream(writer.Bytes());
    TRecordSource source(encrypted);
    std::vector<TRec> raw = ReadRecords(source.Biff); // read without decrypting
    ASSERT_EQ(raw.size(), 7u);
    EXPECT_EQ(raw[2].Id, BiffId::BoundSheet);
    // The first four bytes of BOUNDSHEET, the U32 0x12345678 in little-endian order, stay clear
    // while the rest of its body is encrypted.
    EXPECT_EQ(std::vector<uint8_t>(raw[2].Body.begin(), raw[2].Body.begin() + 4),
              (std::vector<uint8_t> {0x78, 0x56, 0x34, 0x12}));
    EXPECT_NE(raw[2].Body, boundSheet.Joined());
    EXPECT_NE(raw[3].Body, Pattern(20, 1));
    EXPECT_EQ(raw[5].Id, BiffId::Bof);
    EXPECT_EQ(raw[5].Body[2], 0x10); // the sheet's BOF body is in clear
    // Decrypting yields every other body as written.
    std::vector<TRec> read = ReadDecrypting(encrypted, DefaultPassword);
    const std::vector<uint8_t> written = boundSheet.Joined();
    // Only bytes 4 on are compared, since the first four were stored in clear.
    EXPECT_EQ(std::vector<uint8_t>(read[2].Body.begin() + 4, read[2].Body.end()),
              std::vector<uint8_t>(written.begin() + 4, written.end()));
    EXPECT_EQ(read[3].Body, Pattern(20, 1));
}

// ---- the record cursor ----

namespace {

struct TCursorSource : TRecordSource {
    // The base part, and with it Biff, is built first, so the cursor is given a stream that is
    // already open and rewound.
    explicit TCursorSource(const std::vector<uint8_t>& stream) : TRecordSource(stream), Cursor(Biff) {}
    TRecordCursor Cursor;
};

} // namespace

TEST(RecordCursor, UnconsumedRecordIsDispatchedOnceMore)
{
    TBiffWriter writer;
    writer.Record(0x0203, Pattern(4, 1)).Record(0x0204, Pattern(4, 2));
    TCursorSource source(writer.Bytes());
    TRecordCursor& cursor = source.Cursor;
    ASSERT_TRUE(cursor.Fetch());
    EXPECT_EQ(cursor.Record().Id, 0x0203u);
    // A freshly fetched record starts unconsumed; a handler must set Consumed to move on.
    EXPECT_FALSE(cursor.Consumed);
    ASSERT_TRUE(cursor.Fetch()); // left unconsumed: the same record again
    EXPECT_EQ(cursor.Record().Id, 0x0203u);
    // Retries counts repeated dispatches of the same record. A further unconsumed fetch throws, so
    // one retry is allowed.
    EXPECT_EQ(cursor.Retries, 1);
    try {
        cursor.Fetch();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error: BIFF record can not be processed");
    }
}

TEST(RecordCursor, FetchContinueHandsBackAnotherRecord)
{
    TBiffWriter writer;
    writer.Record(0x00FC, Pattern(4, 1)).Record(BiffId::Continue, Pattern(6, 2)).Record(0x00FF, Pattern(2, 3));
    TCursorSource source(writer.Bytes());
    TRecordCursor& cursor = source.Cursor;
    ASSERT_TRUE(cursor.Fetch());
    // FetchContinue takes the following CONTINUE as the current data, 6 bytes here.
    ASSERT_TRUE(cursor.FetchContinue());
    EXPECT_EQ(cursor.Data().Size(), 6u);
    EXPECT_TRUE(cursor.Consumed); // read with the record it continues
    EXPECT_FALSE(cursor.FetchContinue()); // EXTSST: stays current, unconsumed
    EXPECT_EQ(cursor.Record().Id, 0x00FFu);
    EXPECT_FALSE(cursor.Consumed);
    ASSERT_TRUE(cursor.Fetch()); // the loop dispatches it
    EXPECT_EQ(cursor.Record().Id, 0x00FFu);
    // This stands in for the handler taking the record, so the next Fetch moves past it and finds
    // the end.
    cursor.Consumed = true;
    EXPECT_FALSE(cursor.Fetch());
    EXPECT_TRUE(cursor.EndOfRecords());
}

TEST(RecordCursor, LookAheadIntoTheEndEndsTheLoop)
{
    TBiffWriter writer;
    writer.Record(0x00FC, Pattern(4, 1));
    TCursorSource source(writer.Bytes());
    TRecordCursor& cursor = source.Cursor;
    ASSERT_TRUE(cursor.Fetch());
    // Looking ahead at the last record finds no CONTINUE and reaches the end of the records.
    EXPECT_FALSE(cursor.FetchContinue());
    EXPECT_TRUE(cursor.EndOfRecords());
    // The handler returns without consuming; the loop ends instead of retrying.
    EXPECT_FALSE(cursor.Fetch());
    EXPECT_FALSE(cursor.Fetch());
}

TEST(RecordCursor, ProgressIsNonDecreasingAndReachesOne)
{
    TBiffWriter writer;
    // Thirty records of 4 + 98 bytes take 3060 bytes; padding to 1024 adds 12 zero bytes, for 3072
    // in all.
    for (int i = 0; i < 30; ++i) writer.Record(0x0203, Pattern(98, uint8_t(i)));
    writer.PadTo(1024);
    ASSERT_EQ(writer.Size(), 3072u);
    TCursorSource source(writer.Bytes());
    std::vector<double> seen;
    source.Cursor.OnProgress = [&](double fraction) { seen.push_back(fraction); };
    int records = 0;
    while (source.Cursor.Fetch()) {
        ++records;
        source.Cursor.Consumed = true;
    }
    EXPECT_EQ(records, 33); // the 12 bytes of padding are three empty records of id 0
    // OnProgress is called once per Fetch: 33 successes plus the one that finds the end.
    ASSERT_EQ(seen.size(), 34u); // also after the last, failing fetch
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    // Even the first report is above zero, because a record has already been read when it is made.
    EXPECT_GT(seen.front(), 0.0);
    EXPECT_EQ(seen.back(), 1.0);
}

TEST(RecordCursor, ProgressOfAnEmptyStreamIsOne)
{
    TCursorSource source({});
    std::vector<double> seen;
    source.Cursor.OnProgress = [&](double fraction) { seen.push_back(fraction); };
    // An empty stream reports exactly 1.0 from its one failing fetch, not 0 or a fraction of zero.
    EXPECT_FALSE(source.Cursor.Fetch());
    EXPECT_EQ(seen, std::vector<double> {1.0});
}

namespace {

struct TStringCase {
    const char* Name;
    TBiffBody Body; // cch (u16), option byte, then the characters and their continuations
    std::string Bytes;
    bool Wide;
};

// Fetches the record, skips `prefix` bytes, reads the count, the option byte and the string.
TContinuedString ReadStringRecord(TRecordCursor& cursor, size_t prefix = 0)
{
    // The results of the header reads are not checked; on a short record cch and option keep 0.
    EXPECT_TRUE(cursor.Fetch());
    cursor.Data().Skip(prefix);
    uint16_t cch = 0;
    uint8_t option = 0;
    cursor.Data().ReadWord(cch);
    cursor.Data().ReadByte(option);
    return cursor.ReadContinuedString(cch, option);
}

} // namespace

TEST(RecordCursor, ContinuedStrings)
{
    // Option byte 1 marks two-byte characters, 0 one-byte ones.
    auto header = [](uint16_t cch, bool wide) { return TBiffBody().U16(cch).U8(wide ? 1 : 0); };
    std::vector<TStringCase> cases;
    cases.push_back({"one piece", header(3, false).Chars(u"abc", false), "abc", false});
    // Once any piece is two-byte, the whole result is two-byte: "abc" read as one-byte comes back
    // widened.
    cases.push_back({"one-byte then two-byte",
                     header(6, false).Chars(u"abc", false).ContinueString(true).Chars(u"d\u20acf", true),
                     WideBytes(u"abcd\u20acf"), true});
    cases.push_back({"two-byte then one-byte",
                     header(5, true).Chars(u"\u4e2db", true).ContinueString(false).Chars(u"cde", false),
                     WideBytes(u"\u4e2dbcde"), true});
    cases.push_back({"three one-byte pieces",
                     header(5, false).Chars(u"ab", false).ContinueString(false).Chars(u"c", false)
                         .ContinueString(false).Chars(u"de", false),
                     "abcde", false});
    // An empty CONTINUE adds nothing, and reading goes on in the next one.
    cases.push_back({"an empty CONTINUE between the pieces",
                     header(4, false).Chars(u"ab", false).Continue().ContinueString(false).Chars(u"cd", false), "abcd",
                     false});
    cases.push_back({"odd byte left in a two-byte piece is dropped",
                     header(4, true).Chars(u"ab", true).U8('Z').ContinueString(true).Chars(u"cd", true),
                     WideBytes(u"abcd"), true});
    // A CONTINUE holding only the option byte 1 adds no characters but still makes the result
    // two-byte.
    cases.push_back({"a CONTINUE holding only its option byte",
                     header(3, false).Chars(u"a", false).ContinueString(true).ContinueString(false).Chars(u"bc", false),
                     WideBytes(u"abc"), true});
    for (TStringCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBiffWriter writer;
        // The trailing NUMBER checks that the string read stops at the right record and leaves the
        // next one in place.
        writer.Record(0x0207, c.Body).Record(0x0203, Pattern(4, 9));
        TCursorSource source(writer.Bytes());
        TContinuedString result = ReadStringRecord(source.Cursor);
        EXPECT_EQ(result.Bytes, c.Bytes);
        EXPECT_EQ(result.Wide, c.Wide);
        // The record after the string is dispatched normally.
        source.Cursor.Consumed = true;
        ASSERT_TRUE(source.Cursor.Fetch());
        EXPECT_EQ(source.Cursor.Record().Id, 0x0203u);
    }
}

TEST(RecordCursor, StringCutShortByTheNextRecord)
{
    TBiffWriter writer;
    // cch promises 6 characters, but only 3 follow before a non-CONTINUE record.
    writer.Record(0x0207, TBiffBody().U16(6).U8(0).Chars(u"abc", false)).Record(0x0203, Pattern(4, 9));
    TCursorSource source(writer.Bytes());
    TContinuedString result = ReadStringRecord(source.Cursor);
    EXPECT_EQ(result.Bytes, "abc");
    EXPECT_FALSE(result.Wide);
    // NUMBER came instead of a CONTINUE: it stays for the loop.
    EXPECT_EQ(source.Cursor.Record().Id, 0x0203u);
    EXPECT_FALSE(source.Cursor.Consumed);
    EXPECT_TRUE(source.Cursor.Fetch());
    EXPECT_EQ(source.Cursor.Record().Id, 0x0203u);
}

TEST(RecordCursor, StringCutShortByTheEndOfRecords)
{
    TBiffWriter writer;
    // Two two-byte characters and one odd byte; the odd byte cannot form a character and is
    // dropped.
    writer.Record(0x0207, TBiffBody().U16(6).U8(1).Chars(u"ab", true).U8('x'));
    TCursorSource source(writer.Bytes());
    TContinuedString result = ReadStringRecord(source.Cursor);
    EXPECT_EQ(result.Bytes, WideBytes(u"ab"));
    EXPECT_TRUE(source.Cursor.EndOfRecords());
    EXPECT_FALSE(source.Cursor.Fetch());
}

TEST(RecordCursor, SkipContinuedCrossesRecordsWithoutOptionBytes)
{
    TBiffBody body;
    // Three CONTINUEs follow: "12345", an empty one and "tail". Skipping 8 takes the 2 bytes of
    // "xx", the 5 of "12345", nothing from the empty record and "t", leaving "ail".
    body.Bytes("xx").Continue().Bytes("12345").Continue().Continue().Bytes("tail");
    TBiffWriter writer;
    writer.Record(0x00FC, body).Record(0x0203, Pattern(4, 1));
    TCursorSource source(writer.Bytes());
    TRecordCursor& cursor = source.Cursor;
    ASSERT_TRUE(cursor.Fetch());
    EXPECT_TRUE(cursor.SkipContinued(8));
    std::string rest;
    EXPECT_TRUE(cursor.Data().ReadBytesAsString(rest, 3));
    EXPECT_EQ(rest, "ail");
    // Only 0 bytes remain, and the next record is not a CONTINUE. The skip fails, and NUMBER
    // becomes current.
    EXPECT_FALSE(cursor.SkipContinued(5)); // runs into NUMBER
    EXPECT_EQ(cursor.Record().Id, 0x0203u);
}

TEST(BiffWriter, AutomaticSplitInsideCharactersAddsOptionBytes)
{
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        std::u16string text;
        // Wide texts use characters from 0x0400 up, so every character needs two bytes.
        for (int i = 0; i < 45; ++i) text += char16_t((wide ? 0x0400 : 'A') + i);
        TBiffWriter writer;
        writer.MaxBody = 16;
        writer.Record(0x00FC, TBiffBody().U32(7).String16(text, wide)).Record(0x0203, Pattern(4, 1));
        TCursorSource source(writer.Bytes());
        // Every CONTINUE starts with the option byte and holds whole characters.
        std::vector<TRec> raw = ReadRecords(source.Biff);
        ASSERT_GT(raw.size(), 3u);
        // Every record between the first and the NUMBER must be a CONTINUE of at most 16 bytes. In
        // two-byte mode it holds one option byte plus whole 2-byte characters, so its size is odd.
        for (size_t i = 1; i + 1 < raw.size(); ++i) {
            EXPECT_EQ(raw[i].Id, BiffId::Continue);
            EXPECT_LE(raw[i].Body.size(), 16u);
            EXPECT_EQ(raw[i].Body[0], wide ? 1 : 0);
            if (wide) {
                EXPECT_EQ(raw[i].Body.size() % 2, 1u);
            }
        }
        TCursorSource reading(writer.Bytes());
        // The prefix of 4 skips the U32(7) before the string header.
        TContinuedString result = ReadStringRecord(reading.Cursor, 4);
        EXPECT_EQ(result.Bytes, wide ? WideBytes(text) : std::string(text.begin(), text.end()));
        EXPECT_EQ(result.Wide, wide);
    }
}

TEST(BiffWriter, AutomaticSplitKeepsStringHeadersWhole)
{
    // Strings of 1..12 characters: with 20-byte records some cuts would fall
    // inside a 3-byte header; those records end before the header instead.
    std::vector<std::u16string> texts;
    TBiffBody body;
    body.U32(12);
    for (int n = 1; n <= 12; ++n) {
        texts.push_back(std::u16string(size_t(n), char16_t('a' + n)));
        // Every third string is two-byte, so the cuts fall at varied offsets.
        body.String16(texts.back(), n % 3 == 0);
    }
    TBiffWriter writer;
    writer.MaxBody = 20;
    writer.Record(0x00FC, body).Record(0x0203, Pattern(4, 1));
    TCursorSource source(writer.Bytes());
    TRecordCursor& cursor = source.Cursor;
    ASSERT_TRUE(cursor.Fetch());
    cursor.Data().Skip(4);
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(text.size());
        // A header that begins in a fresh CONTINUE is read directly there, with no option byte
        // before it.
        if (cursor.Data().Remaining() == 0) {
            ASSERT_TRUE(cursor.FetchContinue());
        }
        // The 3-byte header (count and option) is never split across records.
        ASSERT_GE(cursor.Data().Remaining(), 3u);
        uint16_t cch = 0;
        uint8_t option = 0;
        cursor.Data().ReadWord(cch);
        cursor.Data().ReadByte(option);
        ASSERT_EQ(cch, text.size());
        TContinuedString result = cursor.ReadContinuedString(cch, option);
        EXPECT_EQ(result.Bytes, result.Wide ? WideBytes(text) : std::string(text.begin(), text.end()));
        EXPECT_EQ(result.Wide, text.size() % 3 == 0);
    }
    EXPECT_EQ(cursor.Data().Remaining(), 0u);
}
