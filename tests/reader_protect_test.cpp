// Encrypted workbooks: the FILEPASS record, the passwords and the decrypted
// record bodies.
#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures/BiffEncrypt.h"
#include "fixtures/BiffWriter.h"
#include "fixtures/OlderBiff.h"
#include "fixtures/WorkbookBuilder.h"
#include "model/Workbook.h"

namespace {

// A workbook of several blocks whose records straddle block boundaries:
// styles, a shared string table, cells of every kind, a formula.
std::vector<uint8_t> TwinStream()
{
    // Two fonts, the second bold, and format 164 as "0.000". The three XFs are plain, bold with
    // 164, and one with format 14; the number and RK cells use XF indices 1 and 2.
    TWorkbookBuilder book;
    book.Font().Font({.Weight = 700}).Format(164, u"0.000").XF().XF({.Font = 1, .FormatCode = 164}).XF({.FormatCode = 14});
    std::vector<std::u16string> strings;
    // 300 strings whose run of x's is 1 to 7 characters long, plus one Cyrillic string, 301 in
    // all.
    for (int i = 0; i < 300; ++i) strings.push_back(u"shared string number " + std::u16string(size_t(i % 7 + 1), u'x'));
    strings.push_back(u"\u0416\u0417\u0418");
    book.SharedStrings(strings);
    TSheetBuilder& sheet = book.Sheet(u"Data");
    for (uint16_t row = 0; row < 120; ++row) {
        // Each row adds a number with XF 1 (row 3 gives 3.75), an SST label at index row*2 % 301,
        // and an RK with XF 2. The SST index tops out at 238 for row 119.
        sheet.Number(row, 0, row * 1.25, 1).LabelSst(row, 1, row * 2u % 301).Rk(row, 2, 0x00000192, 2);
        // Labels carry 1 to 5 extra characters, so record sizes differ from row to row.
        sheet.Label(row, 3, u"label text of row " + std::u16string(size_t(row % 5 + 1), u'y'));
    }
    // SpecialResult(0) marks a string result, and the STRING record after it holds "three"; the
    // default-password test below checks that this becomes the value and that the formula reads
    // back as "1+2".
    sheet.Formula(200, 0, SpecialResult(0), {0x1E, 1, 0, 0x1E, 2, 0, 0x03}).String(u"three");
    // A second sheet, so the comparisons cover more than one sheet.
    book.Sheet(u"Second").BoolErr(0, 0, 1, false);
    // The bare workbook stream, not a compound file, is what OpenXlsStream and
    // EncryptWorkbookStream take.
    return book.Stream();
}

// Compares two workbooks by their table counts, by each XF and by each cell in index order. The
// counts are ASSERTs so the loops never index past the shorter table, though a failed ASSERT here
// ends only this helper, not the test.
void ExpectSameWorkbook(const TWorkbook& a, const TWorkbook& b)
{
    ASSERT_EQ(a.Sheets().Count(), b.Sheets().Count());
    EXPECT_EQ(a.FormatStrings().Count(), b.FormatStrings().Count());
    EXPECT_EQ(a.FontTable().Count(), b.FontTable().Count());
    ASSERT_EQ(a.XFTable().Count(), b.XFTable().Count());
    for (int i = 0; i < a.XFTable().Count(); ++i) EXPECT_EQ(a.XFTable().Table().Get(i), b.XFTable().Table().Get(i));
    for (int s = 0; s < a.Sheets().Count(); ++s) {
        const TCells& ca = a.Sheets().Items(s)->Cells();
        const TCells& cb = b.Sheets().Items(s)->Cells();
        EXPECT_EQ(a.Sheets().Items(s)->Name(), b.Sheets().Items(s)->Name());
        ASSERT_EQ(ca.Count(), cb.Count());
        for (int i = 0; i < ca.Count(); ++i) {
            const TCell& x = *ca.Items(i);
            const TCell& y = *cb.Items(i);
            EXPECT_EQ(x.Row(), y.Row());
            EXPECT_EQ(x.Col(), y.Col());
            // A value mismatch names the cell's row and column.
            EXPECT_EQ(x.Value(), y.Value()) << "cell " << x.Row() << "," << x.Col();
            EXPECT_EQ(x.XFIndex(), y.XFIndex());
            EXPECT_EQ(x.Formula(), y.Formula());
        }
    }
}

// Where the FILEPASS body starts: after the BOF record and its own header.
size_t FilePassBodyAt(const std::vector<uint8_t>& stream) { return 4 + size_t(stream[2] | stream[3] << 8) + 4; }

// Gives the message of a runtime_error thrown while opening, or "<opened>" on success. An empty
// password is passed when none is given, and exceptions of other types pass through.
std::string OpenMessage(const std::vector<uint8_t>& stream, const std::u16string& password = u"")
{
    try {
        OpenXlsStream(stream, password);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<opened>";
}

} // namespace

// With the default password, no password is needed, and the result must match reading the plain
// stream.
TEST(ReaderProtect, DefaultPasswordWorkbookReadsLikeItsUnencryptedTwin)
{
    const std::vector<uint8_t> plain = TwinStream();
    // The stream must be longer than four 1024-byte spans, so that encryption crosses several
    // block boundaries.
    ASSERT_GT(plain.size(), 4 * 1024u);
    auto expected = OpenXlsStream(plain);
    // Both settings of KeepClearRecordsClear must read to the same workbook.
    for (bool clearRecordsClear : {true, false}) {
        TEncryptOptions options;
        options.KeepClearRecordsClear = clearRecordsClear;
        auto file = OpenXlsStream(EncryptWorkbookStream(plain, options));
        EXPECT_TRUE(file->Loaded());
        ExpectSameWorkbook(file->Workbook(), expected->Workbook());
    }
    const TCells& cells = expected->Workbook().Sheets().Items(0)->Cells();
    // The formula's value is the text from its STRING record.
    EXPECT_EQ(cells.FindCell(200, 0)->Value(), TVariant::String("three"));
    EXPECT_EQ(FormulaTextAt(*expected, 0, 200, 0), "1+2");
}

// The password mixes ASCII with ä and Ж. A missing password and a wrong one give the same message,
// and only the exact one opens.
TEST(ReaderProtect, OpeningPasswordIsNeeded)
{
    const std::vector<uint8_t> plain = TwinStream();
    TEncryptOptions options;
    options.Password = u"s3cret-\u00E4\u0416";
    const std::vector<uint8_t> encrypted = EncryptWorkbookStream(plain, options);
    EXPECT_EQ(OpenMessage(encrypted), "Error: file is protected, and password is invalid!");
    EXPECT_EQ(OpenMessage(encrypted, u"wrong"), "Error: file is protected, and password is invalid!");
    auto file = OpenXlsStream(encrypted, options.Password);
    ExpectSameWorkbook(file->Workbook(), OpenXlsStream(plain)->Workbook());
}

// An empty password set on purpose still encrypts, and opening without a password reads both
// sheets.
TEST(ReaderProtect, EmptyPasswordIsAPassword)
{
    TEncryptOptions options;
    options.Password = u"";
    auto file = OpenXlsStream(EncryptWorkbookStream(TwinStream(), options));
    EXPECT_EQ(file->Workbook().Sheets().Count(), 2);
}

// The length check comes first: 16 characters are refused with the 0-15 message, while 15 pass it,
// and the file, on the default password, opens anyway.
TEST(ReaderProtect, RefusedSchemesAndPasswords)
{
    const std::vector<uint8_t> plain = TwinStream();
    EXPECT_EQ(OpenMessage(EncryptWorkbookStream(plain), u"sixteen-letters!"),
              "File protection password must have 0-15 characters.");
    EXPECT_EQ(OpenMessage(EncryptWorkbookStream(plain), u"fifteen-letters"), "<opened>"); // the default password then

    // XOR options, after which the FILEPASS type word is overwritten with 2, a type the reader
    // refuses.
    TEncryptOptions unknownType;
    unknownType.Scheme = TEncryptScheme::Xor;
    std::vector<uint8_t> typeTwo = EncryptWorkbookStream(plain, unknownType);
    typeTwo[FilePassBodyAt(typeTwo)] = 2; // the type word
    EXPECT_EQ(OpenMessage(typeTwo), "Error: data is protected, and this encryption type not supported.");

    // Major versions 1 and 5, each with minor 2, both give the strong-encryption refusal.
    for (uint16_t major : {1, 5}) {
        TEncryptOptions strong;
        strong.MajorVersion = major;
        strong.MinorVersion = 2;
        EXPECT_EQ(OpenMessage(EncryptWorkbookStream(plain, strong)), "Error: strong encryption not supported.");
    }
}

namespace {

// Name labels the scheme in SCOPED_TRACE.
struct TSchemeCase {
    const char* Name;
    TEncryptOptions Options;
};

// KeyBits is 128 unless a case gives another size.
TEncryptOptions SchemeOptions(TEncryptScheme scheme, uint32_t keyBits = 128)
{
    TEncryptOptions options;
    options.Scheme = scheme;
    options.KeyBits = keyBits;
    return options;
}

// Built on first use: the options' default password is a global of another file.
const std::vector<TSchemeCase>& SchemeCases()
{
    // The CryptoAPI entries cover 40, 56 and 128 bits, plus a size of 0 that must open like the
    // others.
    static const std::vector<TSchemeCase> cases = {
        {"RC4", SchemeOptions(TEncryptScheme::RC4)},
        {"CryptoAPI 40 bits as 0", SchemeOptions(TEncryptScheme::CryptoApi, 0)},
        {"CryptoAPI 40 bits", SchemeOptions(TEncryptScheme::CryptoApi, 40)},
        {"CryptoAPI 56 bits", SchemeOptions(TEncryptScheme::CryptoApi, 56)},
        {"CryptoAPI 128 bits", SchemeOptions(TEncryptScheme::CryptoApi, 128)},
        {"XOR", SchemeOptions(TEncryptScheme::Xor)},
    };
    return cases;
}

} // namespace

// Every scheme: the default password opens without asking, an opening
// password must be given, and a missing or wrong one gives the same refusal,
// telling the two apart by PasswordGiven.
TEST(ReaderProtect, EverySchemeOpensWithItsPasswordOnly)
{
    // For each scheme, the default password opens under both settings of KeepClearRecordsClear;
    // after that, a chosen password is required.
    const std::vector<uint8_t> plain = TwinStream();
    auto expected = OpenXlsStream(plain);
    for (const TSchemeCase& scheme : SchemeCases()) {
        SCOPED_TRACE(scheme.Name);
        for (bool clearRecordsClear : {true, false}) {
            TEncryptOptions options = scheme.Options;
            options.KeepClearRecordsClear = clearRecordsClear;
            ExpectSameWorkbook(OpenXlsStream(EncryptWorkbookStream(plain, options))->Workbook(), expected->Workbook());
        }
        TEncryptOptions options = scheme.Options;
        // Contains ß, so the password is not plain ASCII.
        options.Password = u"Pa\u00DFwort-7";
        const std::vector<uint8_t> encrypted = EncryptWorkbookStream(plain, options);
        ExpectSameWorkbook(OpenXlsStream(encrypted, options.Password)->Workbook(), expected->Workbook());
        // No password at all, and one that differs only in the case of its first letter; both must
        // be refused, so every scheme checks case.
        for (const std::u16string& given : {std::u16string(), std::u16string(u"pa\u00DFwort-7")}) {
            try {
                OpenXlsStream(encrypted, given);
                ADD_FAILURE() << "opened";
            } catch (const EPasswordRefused& e) {
                EXPECT_STREQ(e.what(), "Error: file is protected, and password is invalid!");
                // PasswordGiven is false for the empty try and true for the wrong one.
                EXPECT_EQ(e.PasswordGiven, !given.empty());
            }
        }
    }
}

// The length limit depends on the scheme: 15 characters for XOR and 255 for CryptoAPI.
TEST(ReaderProtect, PasswordLengthsOfEachScheme)
{
    const std::vector<uint8_t> plain = TwinStream();
    const std::u16string sixteen(16, u'k'), longest(255, u'k');
    TEncryptOptions xorOptions = SchemeOptions(TEncryptScheme::Xor);
    // Sixteen characters break the XOR limit.
    EXPECT_EQ(OpenMessage(EncryptWorkbookStream(plain, xorOptions), sixteen),
              "File protection password must have 0-15 characters.");
    // The XOR method has no key for an empty password: it is passed over for the default one.
    EXPECT_EQ(OpenMessage(EncryptWorkbookStream(plain, xorOptions), u""), "<opened>");

    TEncryptOptions cryptoApi = SchemeOptions(TEncryptScheme::CryptoApi);
    cryptoApi.Password = longest;
    // A 255-character CryptoAPI password opens the file, and one more character gives the 0-255
    // message.
    const std::vector<uint8_t> encrypted = EncryptWorkbookStream(plain, cryptoApi);
    EXPECT_EQ(OpenMessage(encrypted, longest), "<opened>");
    EXPECT_EQ(OpenMessage(encrypted, longest + u"k"), "File protection password must have 0-255 characters.");
}

TEST(ReaderProtect, XorObfuscatedExcel95BookReadsLikeItsTwin)
{
    const std::vector<uint8_t> plain = OlderSampleStream({.Version = 5});
    auto expected = OpenXlsBytes(XlsFileBytes(plain, 512, "Book"));
    for (const std::u16string& password : {DefaultPassword, std::u16string(u"Excel95")}) {
        TEncryptOptions options = SchemeOptions(TEncryptScheme::Xor);
        options.Biff5 = true;
        options.Password = password;
        const std::vector<uint8_t> file = XlsFileBytes(EncryptWorkbookStream(plain, options), 512, "Book");
        // The default password is opened by passing none.
        ExpectSameWorkbook(OpenXlsBytes(file, password == DefaultPassword ? u"" : password)->Workbook(),
                           expected->Workbook());
        if (password != DefaultPassword) {
            // The XOR verifier tells "excel95" apart from "Excel95".
            EXPECT_THROW(OpenXlsBytes(file, u"excel95"), EPasswordRefused);
        }
    }
}

// The CryptoAPI header decides the cipher; what it names that is not RC4 with
// SHA-1, and sizes that run past the record, are refused with a message.
TEST(ReaderProtect, CryptoApiHeadersThatAreRefused)
{
    const std::vector<uint8_t> plain = TwinStream();
    // Changes what the writer puts into the CryptoAPI header before the stream is written.
    const auto withOptions = [&](auto change) {
        TEncryptOptions options = SchemeOptions(TEncryptScheme::CryptoApi);
        change(options);
        return EncryptWorkbookStream(plain, options);
    };
    // FILEPASS body offsets: 10 header size, 14 header, 14+32 provider name.
    const auto withBody = [&](auto change) {
        std::vector<uint8_t> stream = EncryptWorkbookStream(plain, SchemeOptions(TEncryptScheme::CryptoApi));
        const size_t body = FilePassBodyAt(stream);
        // The record length is the two bytes just before the body, little-endian.
        const size_t length = size_t(stream[body - 2] | stream[body - 1] << 8);
        change(stream, body, length);
        return stream;
    };
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {withOptions([](TEncryptOptions& o) { o.AlgId = 0x660E; }),
         "Error: encryption algorithm AES-128 (0x660E) not supported."},
        {withOptions([](TEncryptOptions& o) { o.AlgId = 0x1234; }), "Error: encryption algorithm 0x1234 not supported."},
        {withOptions([](TEncryptOptions& o) { o.AlgIdHash = 0x8003; }), "Error: hash algorithm 0x8003 not supported."},
        {withOptions([](TEncryptOptions& o) { o.KeyBits = 136; }), "Error: RC4 key size of 136 bits not supported."},
        {withOptions([](TEncryptOptions& o) { o.KeyBits = 44; }), "Error: RC4 key size of 44 bits not supported."},
        {withBody([](std::vector<uint8_t>& s, size_t body, size_t length) {
             // The header starts at offset 14, so length - 14 bytes remain, and the size claims
             // one byte more. For example, length 200 leaves 186 bytes, but the size says 187. The
             // size is written little-endian at offset 10.
             const uint32_t size = uint32_t(length - 14 + 1); // one byte more than the record holds
             for (int i = 0; i < 4; ++i) s[body + 10 + size_t(i)] = uint8_t(size >> (8 * i));
         }),
         "Error: the encryption header is damaged."},
        {withBody([](std::vector<uint8_t>& s, size_t body, size_t) {
             // A size near 2^32, so adding it to an offset in 32 bits would wrap around; this must
             // be refused as well.
             for (int i = 0; i < 4; ++i) s[body + 10 + size_t(i)] = uint8_t(0xFFFFFFF0u >> (8 * i));
         }),
         "Error: the encryption header is damaged."},
        {withBody([](std::vector<uint8_t>& s, size_t body, size_t) {
             // The provider name's terminating zero replaced: the name runs to the header's end.
             const uint32_t size = uint32_t(s[body + 10] | s[body + 11] << 8);
             // Only the two low bytes of the size are read, which is enough for a header of this
             // length. size - 2 is the first byte of the header's last UTF-16 unit.
             s[body + 14 + size - 2] = 'x';
         }),
         "Error: the encryption header is damaged."},
        {withBody([](std::vector<uint8_t>& s, size_t body, size_t length) {
             // The 4-byte size field and the 20-byte hash after it put the field 24 bytes from the
             // end; 19 is not the 20-byte length of a SHA-1 hash.
             s[body + length - 24] = 19; // verifier hash size
         }),
         "Error: the encryption header is damaged."},
    };
    for (const auto& [stream, message] : cases) EXPECT_EQ(OpenMessage(stream), message);
    // The stream and the record cut short inside the header.
    std::vector<uint8_t> cut = withBody([](std::vector<uint8_t>&, size_t, size_t) {});
    const size_t body = FilePassBodyAt(cut);
    cut.resize(body + 60);
    cut[body - 2] = 60;
    cut[body - 1] = 0;
    EXPECT_EQ(OpenMessage(cut), "Error: the encryption header is damaged.");
}
