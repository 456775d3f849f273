// Writes the seed corpora of the fuzz targets from our own fixture writers:
// make_fuzz_seeds <corpus dir> [sample.xls] fills <dir>/cfile_fuzz,
// <dir>/workbook_fuzz and <dir>/formula_fuzz.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/BiffEncrypt.h"
#include "fixtures/CfbWriter.h"
#include "fixtures/OlderBiff.h"
#include "fixtures/TestFiles.h"
#include "fixtures/WorkbookBuilder.h"

namespace fs = std::filesystem;

namespace {

// One corpus directory: the constructor creates it together with any missing parents, and Count
// ends as the number of seed files written, which main prints.
struct TSeedDir {
    fs::path Dir;
    int Count = 0;
    explicit TSeedDir(const fs::path& dir) : Dir(dir) { fs::create_directories(dir); }
    void Add(const std::vector<uint8_t>& bytes)
    {
        // The %03d pattern pads to three digits, so the first file is seed-000 and names sort in
        // the order written while fewer than 1000 are added; 32 bytes leave room for any int's
        // digits.
        char name[32];
        std::snprintf(name, sizeof name, "seed-%03d", Count++);
        WriteWholeFile((Dir / name).string(), bytes);
    }
    // Copies the string's bytes unchanged into a vector, so text seeds and byte seeds are written
    // the same way.
    void Add(const std::string& bytes) { Add(std::vector<uint8_t>(bytes.begin(), bytes.end())); }
};

// Two bytes, low byte first, as BIFF stores its 16-bit fields: U16(0x416) gives 0x16 then 0x04.
std::string U16(unsigned v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
// One byte, taken from the low eight bits of v.
std::string Byte(unsigned v) { return std::string(1, char(v)); }
// Takes a by value, so the caller's vector stays as it was and the result is a followed by b.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A workbook with a record of every kind the reader handles.
TWorkbookBuilder FullWorkbook()
{
    TWorkbookBuilder book;
    // Five plain fonts come first because BIFF skips font index 4, so the sixth FONT record, the
    // one with a face name, is font 5.
    for (int i = 0; i < 5; ++i) book.Font();
    book.Font({240, 2, 10, 700, u"Times New Roman"});
    // Excel numbers custom number formats from 164 up, so these two do not clash with the built-in
    // ones.
    book.Format(164, u"0.00%;[Red]-0.00%");
    book.Format(165, u"dd/mm/yyyy hh:mm");
    book.XF();
    book.XF({5, 164, true, 2, true, 1, 1, {1, 2, 3, 4}, 1, 10, 11});
    book.XF({0, 165});
    book.XF({0, 14, false, 3, false, 0, 0, {}, 2, 12, 13});
    book.XF({0, 0, true, 0, false, 2, 0, {2, 0, 0, 0}, 1, 10, 65, true}); // refined by an XFEXT
    book.Record(BiffId::XFExt, XFExtBody(4, {{4, 2, 0, 0x203040}, {13, 1, -8000, 10}, {9, 2, 12000, 0x0000FF}, {5, 3, 0, 4}}));
    book.SharedStrings({u"alpha", u"\u0416\u0417 wide", u"", std::u16string(300, u'x')});
    // A count of 2, then two six-byte entries, each holding a supporting book index and a first
    // and last sheet: sheet 0 to 0 and sheet 1 to 1.
    book.Record(BiffId::ExternSheet, TBiffBody().U16(2).U16(0).U16(0).U16(0).U16(0).U16(1).U16(1));
    book.Record(BiffId::Name, NameBody(0x0020, u"\x06", Area3dToken(0, 0, 9, 0, 3)));
    book.Record(BiffId::Name, NameBody(0, u"Total", Ref3dToken(1, 4, 2)));
    TSheetBuilder& one = book.Sheet(u"Data");
    // One cell for each record kind, then row, column, merge, header, footer, setup and window
    // records; the two Formula cells with option 0x0008 carry a PtgExp instead of their own
    // tokens, so they take the shared-formula path.
    one.Number(0, 0, 3.25, 1)
        .Rk(0, 1, 0x3FF00001)
        .MulRk(1, 0, {{0, 0x192}, {2, 0x3FF00000}, {3, 0xFFFFFFFE}})
        .Label(2, 0, u"plain <b>")
        .Label(2, 1, u"\u20AC wide", true)
        .LabelSst(3, 0, 0)
        .LabelSst(3, 1, 1, 2)
        .BoolErr(4, 0, 1, false)
        .BoolErr(4, 1, 7, true)
        .Blank(5, 0, 1)
        .MulBlank(5, 1, {1, 3, 0})
        .Formula(6, 0, NumberResult(4), {0x1E, 2, 0, 0x1E, 2, 0, 0x03})
        .Formula(6, 1, SpecialResult(0), {0x17, 2, 0, 'h', 'i'})
        .String(u"hi")
        .Formula(6, 2, SpecialResult(1, 1), {0x1D, 1})
        .Formula(7, 0, NumberResult(1), {0x01, 6, 0, 0, 0}, 0, 0x0008)
        .Record(BiffId::ShrFmla, TBiffBody().U16(7).U16(8).U8(0).U8(1).U8(0).U8(2).U16(5).Bytes(
                                      std::vector<uint8_t> {0x44, 0, 0, 0, 0xC0}))
        .Formula(8, 0, NumberResult(2), {0x01, 6, 0, 0, 0}, 0, 0x0008)
        .Record(BiffId::Row, TBiffBody().U16(9).U16(0).U16(4).U16(600).U16(0).U16(0).U16(0x00C2).U16(1))
        .Record(BiffId::ColInfo, TBiffBody().U16(2).U16(4).U16(4000).U16(1).U16(0x0100).U16(0))
        .Record(BiffId::MergeCells, TBiffBody().U16(2).U16(10).U16(11).U16(1).U16(3).U16(12).U16(12).U16(0).U16(4))
        .Record(BiffId::Header, TBiffBody().String16(u"&LLeft&CPage &P&RRight", false))
        .Record(BiffId::Footer, TBiffBody().String16(u"&C\u00A9 wide", true))
        .Record(BiffId::Setup, TBiffBody().U16(9).U16(80).U16(1).U16(1).U16(1).U16(0x0082).Zeros(4).Double(0.5).Double(0.5).U16(1))
        .Record(0x0026, TBiffBody().Double(0.75))
        .Record(BiffId::Window2, TBiffBody().U16(0x06B6).Zeros(16))
        .Record(BiffId::Scl, TBiffBody().U16(3).U16(4))
        .Record(0x0041, TBiffBody().U16(1).U16(2).Zeros(6));
    TSheetBuilder& two = book.Sheet(u"Second sheet");
    // Row 65535 and column 255 are the last cell a BIFF8 sheet has, and row 100, column 100 lies
    // far from the other cells.
    two.Number(0, 0, 45, 3).Number(65535, 255, 1).Label(100, 100, u"far");
    book.Sheet(u"Chart").Kind = 2;
    return book;
}

// Workbooks that ask for much from little: many sheets (with and without
// substreams), merged areas inverted, right of the sheet or over each
// other, and number formats of the 255 characters BIFF8 allows.
std::vector<std::vector<uint8_t>> DemandingStreams()
{
    std::vector<std::vector<uint8_t>> streams;
    // Widens each char to char16_t one at a time, which works for the ASCII prefixes and digits
    // used here: name("S", 12) gives u"S12".
    auto name = [](const char* prefix, int i) {
        const std::string text = prefix + std::to_string(i);
        return std::u16string(text.begin(), text.end());
    };
    TWorkbookBuilder sheets;
    // 300 sheets, each with its own sheet data holding one number.
    for (int i = 0; i < 300; ++i) sheets.Sheet(name("S", i)).Number(0, 0, i);
    streams.push_back(sheets.Stream());

    // Built record by record instead of through TWorkbookBuilder: a globals BOF of type 0x0005,
    // 1000 BOUNDSHEET records that all give stream offset 0, and EOF, with no sheet substreams
    // after it.
    TBiffWriter names;
    names.Bof(0x0005);
    for (int i = 0; i < 1000; ++i)
        names.Record(BiffId::BoundSheet, TBiffBody().U32(0).U8(0).U8(0).String8(name("Name", i), false));
    names.Eof();
    streams.push_back(names.Bytes());

    TWorkbookBuilder merges;
    TBiffBody areas;
    // Each row is first row, last row, first column, last column, as MERGECELLS stores them: {5,
    // 2, 0, 1} has its first row after its last, {0, 65535, 256, 511} and {6, 6, 0, 0xFFFF} reach
    // past column 255, {0, 9, 0, 9} appears twice, and {2, 7, 2, 7} and {8, 12, 8, 12} overlap it.
    const uint16_t rects[][4] = {{5, 2, 0, 1}, {0, 1, 3, 2}, {0, 65535, 256, 511}, {3, 4, 250, 300},
                                 {6, 6, 0, 0xFFFF}, {0, 9, 0, 9}, {2, 7, 2, 7}, {0, 9, 0, 9}, {8, 12, 8, 12}};
    // The count word comes first and is taken from the array size, nine here.
    areas.U16(uint16_t(std::size(rects)));
    for (const auto& r : rects) areas.U16(r[0]).U16(r[1]).U16(r[2]).U16(r[3]);
    merges.Sheet(u"M").Label(0, 0, u"merged").Number(2, 2, 1).Record(BiffId::MergeCells, areas);
    streams.push_back(merges.Stream());

    TWorkbookBuilder formats;
    // Each format is exactly 255 characters: 255 zeros; the 8 characters of "#,##0.00" plus 247;
    // the 20 of the date part with its trailing space plus 235.
    formats.Format(164, std::u16string(255, u'0'));
    formats.Format(165, u"#,##0.00" + std::u16string(247, u'#'));
    formats.Format(166, u"dd.mm.yyyy hh:mm:ss " + std::u16string(235, u'y'), true);
    formats.XF().XF({0, 164}).XF({0, 165}).XF({0, 166});
    formats.Sheet(u"F").Number(0, 0, 1234.5, 1).Number(0, 1, -0.25, 2).Number(0, 2, 39448.5, 3).Number(1, 0, 7);
    streams.push_back(formats.Stream());
    return streams;
}

// Fills the workbook_fuzz corpus; XlsFileBytes wraps each bare stream, while FileBytes and
// OlderSampleFile already return whole files.
void WorkbookSeeds(TSeedDir& dir, const fs::path& sample)
{
    for (const std::vector<uint8_t>& stream : DemandingStreams()) dir.Add(XlsFileBytes(stream));
    const std::vector<uint8_t> full = FullWorkbook().Stream();
    dir.Add(XlsFileBytes(full));
    // The same stream again, with 4096 as the second argument; the BIFF5 seed below passes 512
    // there.
    dir.Add(XlsFileBytes(full, 4096));
    // Encrypted with the default options; the loop and the XOR seeds below set the scheme
    // explicitly.
    dir.Add(XlsFileBytes(EncryptWorkbookStream(full)));
    // Every scheme with the default password, so the fuzzer gets past the
    // password check: CryptoAPI at 40 and 128 bits, XOR in BIFF8 and BIFF5.
    for (uint32_t keyBits : {40u, 128u}) {
        TEncryptOptions cryptoApi;
        cryptoApi.Scheme = TEncryptScheme::CryptoApi;
        cryptoApi.KeyBits = keyBits;
        dir.Add(XlsFileBytes(EncryptWorkbookStream(full, cryptoApi)));
    }
    TEncryptOptions xorOptions;
    xorOptions.Scheme = TEncryptScheme::Xor;
    dir.Add(XlsFileBytes(EncryptWorkbookStream(full, xorOptions)));
    // Biff5 is set on the same options object, so this seed is XOR as well, applied to a version 5
    // stream and stored under Book, the workbook stream name of BIFF5 files.
    xorOptions.Biff5 = true;
    dir.Add(XlsFileBytes(EncryptWorkbookStream(OlderSampleStream({.Version = 5}), xorOptions), 512, "Book"));

    TWorkbookBuilder small;
    small.Sheet(u"Sheet1").Number(0, 0, 12).Label(0, 1, u"a<b");
    dir.Add(small.FileBytes());

    // A shared string table split over CONTINUE records, narrow then wide.
    TWorkbookBuilder split;
    // The total and unique counts are both 3. The first string has 6 characters: "abc" narrow,
    // then the CONTINUE record's own option byte switches to wide for the last three.
    TBiffBody sst;
    sst.U32(3).U32(3).U16(6).U8(0).Chars(u"abc", false).ContinueString(true).Chars(u"\u0416ef", true);
    // Option 0x08 marks rich text with one formatting run after the characters; the run's four
    // bytes land in a CONTINUE record of their own.
    sst.U16(2).U8(0x08).U16(1).Chars(u"xy", false).Continue().U32(0x00010002);
    // Option 0x04 marks extended data: its length of 3 comes before the character and its three
    // zero bytes come after it.
    sst.U16(1).U8(0x04).U32(3).Chars(u"z", false).Zeros(3);
    split.Record(BiffId::Sst, sst);
    split.Sheet(u"S").LabelSst(0, 0, 0).LabelSst(0, 1, 1).LabelSst(0, 2, 2);
    dir.Add(split.FileBytes());

    // A formula string result continued in a CONTINUE record.
    TWorkbookBuilder str;
    TBiffBody body;
    // A length of 4 split across two records: two narrow characters here, and two wide ones after
    // the continuation's option byte.
    body.U16(4).U8(0).Chars(u"ab", false).ContinueString(true).Chars(u"cd", true);
    str.Sheet(u"S").Formula(0, 0, SpecialResult(0)).Record(BiffId::String, body);
    dir.Add(str.FileBytes());

    // Damaged: cut short, past EOF, empty stream.
    dir.Add(XlsFileBytes(std::vector<uint8_t>(full.begin(), full.begin() + full.size() / 2)));
    // A NUMBER record written after the small workbook's EOF, so data follows the end of the
    // workbook.
    TBiffWriter tail;
    tail.Record(BiffId::Number, TBiffBody().U16(0).U16(0).U16(0).Double(1).Joined());
    dir.Add(XlsFileBytes(Concat(small.Stream(), tail.Bytes())));
    dir.Add(XlsFileBytes({}));

    // Excel 2.x-95: each version, East Asian and Cyrillic text, a BIFF4
    // workbook, and a cut-short bare stream.
    for (int version : {2, 3, 4, 5}) dir.Add(OlderSampleFile({.Version = version}));
    dir.Add(OlderSampleFile({.Version = 5, .CodePage = 932, .Text = "\x93\xfa\x96\x7b"}));
    dir.Add(OlderSampleFile({.Version = 3, .CodePage = 1251, .Text = "\xcf\xf0\xe8"}));
    dir.Add(OlderSampleFile({.Version = 4, .Workbook4 = true}));
    dir.Add(OlderSampleFile({.Version = 5, .ZeroIdDimensions = true, .FormulaId = 0x0406}));
    const std::vector<uint8_t> bare = OlderSampleFile({.Version = 2});
    // Half of a version 2 file, which is a bare stream with no compound document around it, so the
    // cut lands in the records themselves.
    dir.Add(std::vector<uint8_t>(bare.begin(), bare.begin() + long(bare.size() / 2)));

    // The optional sample is added unchanged, and only when its path exists; a missing file is
    // skipped without an error.
    if (!sample.empty() && fs::exists(sample)) dir.Add(ReadWholeFile(sample.string()));
}

// Fills the cfile_fuzz corpus with compound files of different shapes, then with the same
// workbooks as whole files.
void CfileSeeds(TSeedDir& dir, const fs::path& sample)
{
    // The smallest case: one Workbook stream of four bytes.
    dir.Add(TCfbWriter().AddStream("Workbook", std::string("tiny")).Bytes());
    // The 5000-byte Workbook stream is above the 4096-byte limit under which compound files keep
    // streams in the mini stream, so this file uses both kinds of storage; it also has a name
    // containing a slash and an empty storage.
    dir.Add(TCfbWriter()
                .AddStream("Workbook", std::vector<uint8_t>(5000, 0x41))
                .AddStream("\x05SummaryInformation", std::vector<uint8_t>(200, 1))
                .AddStream("Ole/Inner", std::string("nested"))
                .AddStorage("Empty")
                .Bytes());
    dir.Add(TCfbWriter(4096).AddStream("Workbook", std::vector<uint8_t>(9000, 7)).AddStream("a", std::string("b")).Bytes());
    TCfbWriter many;
    // 40 streams of 0, 37, 74 and so on up to 1443 bytes, each filled with its own index, so the
    // directory has many entries and s0 is empty.
    for (int i = 0; i < 40; ++i) many.AddStream("s" + std::to_string(i), std::string(size_t(i) * 37, char(i)));
    dir.Add(many.Bytes());
    dir.Add(XlsFileBytes(FullWorkbook().Stream()));
    // The demanding streams again, here with 4096 as the second argument, which the workbook
    // corpus's copies do not get.
    for (const std::vector<uint8_t>& stream : DemandingStreams()) dir.Add(XlsFileBytes(stream, 4096));
    dir.Add(OlderSampleFile({.Version = 5}));
    dir.Add(OlderSampleFile({.Version = 4})); // no compound document: read as one whole stream
    if (!sample.empty() && fs::exists(sample)) dir.Add(ReadWholeFile(sample.string()));
}

// Formula inputs: EXTERNSHEET count and BIFF version, entries, option word,
// row, column, SHRFMLA body length and body, then the tokens (see
// formula_fuzz.cpp).
std::string FormulaInput(const std::string& tokens, uint16_t options = 0, const std::string& shared = "",
                         int version = 8)
{
    // The first byte packs the EXTERNSHEET count, 2, in its low bits and, below version 8, the
    // version shifted left by 2: version 5 gives 2 | 20 = 22, and version 8 gives just 2. The
    // twelve bytes after it are two entries, (0, 0, 0) and (0, 2, 2).
    std::string input = Byte(2 | (version < 8 ? version << 2 : 0)) + U16(0) + U16(0) + U16(0) + U16(0) + U16(2) + U16(2);
    // The cell is at row 3, column 2, and the shared body's length word comes before the body.
    input += U16(options) + U16(3) + Byte(2) + U16(unsigned(shared.size())) + shared;
    return input + tokens;
}

void FormulaSeeds(TSeedDir& dir)
{
    const std::string ref = Byte(0x44) + U16(1) + U16(0xC001);       // relative B2
    // A PtgArea gives the first and last row, then the first and last column, with no relative
    // bits set: rows 0 to 9 and columns 0 to 3.
    const std::string area = Byte(0x25) + U16(0) + U16(9) + U16(0) + U16(3);
    const std::string ref3d = Byte(0x3A) + U16(1) + U16(4) + U16(2);
    const std::string area3d = Byte(0x3B) + U16(0) + U16(0) + U16(5) + U16(0) + U16(1);
    // A PtgNum is the type byte 0x1F followed by the eight bytes of the double, in the order the
    // host stores them.
    std::string num(9, '\0');
    num[0] = 0x1F;
    const double pi = 3.14159;
    std::memcpy(&num[1], &pi, 8);
    // Two PtgInt constants, 1 and 2, then the addition operator 0x03, in reverse Polish order.
    dir.Add(FormulaInput(Byte(0x1E) + U16(1) + Byte(0x1E) + U16(2) + Byte(0x03)));
    dir.Add(FormulaInput(area + Byte(0x19) + Byte(0x10) + U16(0)));               // SUM(A1:D10)
    dir.Add(FormulaInput(ref + num + Byte(0x05) + Byte(0x15)));                  // (B2*3.14159)
    // Two PtgStr strings, each with a length byte and an option byte: three narrow characters that
    // include a double quote, then one wide character; 0x08 then joins them.
    dir.Add(FormulaInput(Byte(0x17) + Byte(3) + Byte(0) + "a\"b" + Byte(0x17) + Byte(1) + Byte(1) + U16(0x416) + Byte(0x08)));
    dir.Add(FormulaInput(ref3d + area3d + Byte(0x22) + Byte(2) + U16(4)));       // SUM(sheet refs)
    // A PtgBool of 1, a fixed-argument function given by its number, then the comparison operator
    // 0x0B.
    dir.Add(FormulaInput(Byte(0x1D) + Byte(1) + Byte(0x21) + U16(19) + Byte(0x0B)));
    dir.Add(FormulaInput(ref + Byte(0x1E) + U16(5) + Byte(0x1E) + U16(6) + Byte(0x42) + Byte(3) + U16(1)));  // IF(...)
    // A PtgRefN and a PtgAreaN: their words that carry relative bits are offsets from the cell at
    // row 3, column 2, not positions on the sheet.
    dir.Add(FormulaInput(Byte(0x2C) + U16(2) + U16(0x8001) + Byte(0x2D) + U16(0) + U16(1) + U16(0xC000) + U16(0xC001)));
    // Three sheets named at once, areas with first after last, a string of 255 characters.
    const std::string inverted = Byte(0x25) + U16(9) + U16(0) + U16(3) + U16(0);
    // A 3-D area whose first row, 65535, lies after its last, 0, and whose first column, 255, lies
    // after its last; the union operator 0x10 combines it with the inverted area, and one more 3-D
    // reference follows.
    const std::string inverted3d = Byte(0x3B) + U16(2) + U16(65535) + U16(0) + U16(255) + U16(0);
    dir.Add(FormulaInput(inverted + inverted3d + Byte(0x10) + Byte(0x3A) + U16(2) + U16(65535) + U16(0xC0FF)));
    // A string of the full 255 characters, joined with a one-character string.
    dir.Add(FormulaInput(Byte(0x17) + Byte(255) + Byte(0) + std::string(255, '0') + Byte(0x17) + Byte(1) + Byte(0) + "%" +
                         Byte(0x08)));
    // The SHRFMLA body starts with rows 0 to 10 and columns 0 to 3, which contain the input's cell
    // at row 3, column 2; the PtgExp below names row 0, column 0, the rectangle's first cell, and
    // option 0x0008 makes the parser look the shared formula up.
    const std::string sharedBody = U16(0) + U16(10) + Byte(0) + Byte(3) + U16(0) + U16(5) + Byte(0x4C) + U16(0) + U16(0xC000) + Byte(0x1E) + U16(1);
    dir.Add(FormulaInput(Byte(0x01) + U16(0) + U16(0), 0x0008, sharedBody));

    // BIFF2-7: flags in the row word, one-byte columns, 8-bit strings, 3-D
    // references naming the sheet; BIFF2-3 one-byte function numbers.
    const std::string oldRef = Byte(0x44) + U16(0xC001) + Byte(1);
    const std::string oldArea = Byte(0x25) + U16(0xC000) + U16(0xC009) + Byte(0) + Byte(3);
    // A BIFF5 PtgRef3d: the word 0xFFFF, eight zero bytes, first and last sheet 1, then a row word
    // and a column byte.
    const std::string oldRef3d = Byte(0x3A) + U16(0xFFFF) + std::string(8, '\0') + U16(1) + U16(1) + U16(4) + Byte(2);
    dir.Add(FormulaInput(oldRef + Byte(0x1E) + U16(5) + Byte(0x03), 0, "", 5));
    dir.Add(FormulaInput(oldArea + Byte(0x19) + Byte(0x10) + U16(0) + oldRef3d + Byte(0x03), 0, "", 5));
    // Version 4: this PtgStr has only a length byte before its text and no option byte.
    dir.Add(FormulaInput(Byte(0x17) + Byte(3) + "abc" + Byte(0x2C) + U16(0xFFFF) + Byte(0xFF) + Byte(0x08), 0, "", 4));
    // Version 3: the PtgFuncVar's function number is one byte, 4, after the argument count of 2.
    dir.Add(FormulaInput(Byte(0x1E) + U16(1) + Byte(0x1E) + U16(2) + Byte(0x22) + Byte(2) + Byte(4), 0, "", 3));
    // Version 2, with a PtgFunc whose one-byte function number is 74.
    dir.Add(FormulaInput(oldRef + Byte(0x21) + Byte(74) + Byte(0x03), 0, "", 2));
}

} // namespace

int main(int argc, char** argv)
{
    // Without a corpus directory the tool prints its usage and exits with 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <corpus dir> [sample.xls]\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path sample = argc > 2 ? fs::path(argv[2]) : fs::path();
    // Constructing each TSeedDir creates its directory, so all three exist before any seeds are
    // written.
    TSeedDir cfile(root / "cfile_fuzz"), workbook(root / "workbook_fuzz"), formula(root / "formula_fuzz");
    CfileSeeds(cfile, sample);
    WorkbookSeeds(workbook, sample);
    FormulaSeeds(formula);
    std::printf("seeds: %d cfile_fuzz, %d workbook_fuzz, %d formula_fuzz in %s\n", cfile.Count, workbook.Count,
                formula.Count, root.c_str());
    return 0;
}
