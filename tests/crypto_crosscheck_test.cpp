// Our encrypted fixtures against an independent implementation: Debian's
// msoffcrypto-tool decrypts them, python3-xlrd reads the decrypted copy, and
// its cells must equal what `quillon --dump` lists for the encrypted file.
// Skips when either tool is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "fixtures/BiffEncrypt.h"
#include "fixtures/BiffWriter.h"
#include "fixtures/RunProgram.h"
#include "fixtures/TestFiles.h"
#include "fixtures/WorkbookBuilder.h"

namespace {

// Fixed absolute paths; ToolsPresent checks them so a machine without the tools skips instead of
// failing.
const char* const Python = "/usr/bin/python3";
const char* const MsOffCrypto = "/usr/bin/msoffcrypto-tool";

bool ToolsPresent()
{
    // The import is tried with the interpreter itself, so a Python without xlrd also skips; its
    // error output is discarded.
    return std::filesystem::exists(Python) && std::filesystem::exists(MsOffCrypto) &&
           std::system("/usr/bin/python3 -c 'import xlrd' 2>/dev/null") == 0;
}

// Prints "sheet<TAB>cell<TAB>kind<TAB>value" for every text, number and
// boolean cell, numbers with repr() so that no digit is lost.
const char* const XlrdCells = R"(import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
def name(r, c):
    letters = ''
    c += 1
    while c:
        c, rest = divmod(c - 1, 26)
        letters = chr(65 + rest) + letters
    return letters + str(r + 1)
for s in range(book.nsheets):
    sheet = book.sheet_by_index(s)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                text = cell.value.replace('\\', '\\\\').replace('\t', '\\t').replace('\r', '\\r').replace('\n', '\\n')
                print(s + 1, name(r, c), 'string', text, sep='\t')
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                print(s + 1, name(r, c), 'number', repr(cell.value), sep='\t')
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                print(s + 1, name(r, c), 'boolean', 'TRUE' if cell.value else 'FALSE', sep='\t')
)";

// The same fields from the dump; numbers as doubles, to compare by value.
using TCells = std::map<std::string, std::string>; // "sheet cell" -> "kind value"

// Parsing and reprinting makes the two listings' spellings of one value the same key, e.g. "1.0"
// and "1" both become "1.000000"; std::to_string keeps six decimals, so values that differ only
// below that compare equal.
std::string NumberKey(const std::string& text) { return std::to_string(std::strtod(text.c_str(), nullptr)); }

// Each line has four tab-separated fields; the last getline reads to the end of the line, and
// reading stops at the first line that lacks a field. Keys look like "1 A1", values like "number
// 1.750000".
TCells CellsOfXlrd(const std::string& listing)
{
    TCells cells;
    std::istringstream in(listing);
    std::string sheet, cell, kind, value;
    while (std::getline(in, sheet, '\t') && std::getline(in, cell, '\t') && std::getline(in, kind, '\t') &&
           std::getline(in, value))
        cells[sheet + " " + cell] = kind + " " + (kind == "number" ? NumberKey(value) : value);
    return cells;
}

// Sheets are counted from the "# sheet " header lines, so the first sheet is 1 as in the xlrd
// listing, which prints s + 1; lines before the first header would get sheet 0.
TCells CellsOfDump(const std::string& dump)
{
    TCells cells;
    std::istringstream in(dump);
    std::string line;
    int sheet = 0;
    while (std::getline(in, line)) {
        if (line.rfind("# sheet ", 0) == 0) {
            ++sheet;
            continue;
        }
        std::istringstream fields(line);
        std::string cell, kind, value;
        std::getline(fields, cell, '\t');
        std::getline(fields, kind, '\t');
        std::getline(fields, value, '\t');
        // Only the three kinds the xlrd script prints take part, so other cell kinds and other
        // lines of the dump cannot make the maps differ.
        if (kind != "number" && kind != "string" && kind != "boolean") continue;
        cells[std::to_string(sheet) + " " + cell] = kind + " " + (kind == "number" ? NumberKey(value) : value);
    }
    return cells;
}

// The first sheet has 150 rows of five cells (number, shared-string label, RK, label, BoolErr) and
// the second two cells, the 150 * 5 + 2 the test expects; row 7, for instance, holds the number 7
// * 1.25 - 7 = 1.75.
std::vector<uint8_t> CrossCheckStream()
{
    TWorkbookBuilder book;
    book.Font().Font({.Weight = 700}).XF().XF({.Font = 1});
    std::vector<std::u16string> strings;
    // 200 strings of 1 to 9 x's after "string ", so texts repeat in the table, e.g. i = 0 and i =
    // 9 both give "string x"; row % 200 below stays inside it.
    for (int i = 0; i < 200; ++i) strings.push_back(u"string " + std::u16string(size_t(i % 9 + 1), u'x'));
    book.SharedStrings(strings);
    TSheetBuilder& sheet = book.Sheet(u"Daten");
    for (uint16_t row = 0; row < 150; ++row) {
        sheet.Number(row, 0, row * 1.25 - 7, 1).LabelSst(row, 1, row % 200u).Rk(row, 2, 0x00000192, 0);
        sheet.Label(row, 3, u"row " + std::u16string(size_t(row % 5 + 1), u'y')).BoolErr(row, 4, row % 2, false);
    }
    book.Sheet(u"Zwei").Number(3, 3, 0.1).Label(0, 0, u"\u0416\u00FC", true);
    return book.Stream();
}

} // namespace

TEST(CryptoCrossCheck, MsOffCryptoDecryptsWhatWeReadFromTheEncryptedFile)
{
    if (!ToolsPresent()) GTEST_SKIP() << "msoffcrypto-tool or python3-xlrd is not installed";
    // Password is the text the encrypter takes as UTF-16, PasswordArgument the same text for the
    // command lines of the tool and the dump.
    struct TCase {
        const char* Name;
        TEncryptScheme Scheme;
        uint32_t KeyBits;
        std::u16string Password;
        const char* PasswordArgument;
    };
    const TCase cases[] = {
        {"CryptoAPI 40 bits", TEncryptScheme::CryptoApi, 40, u"Geheim-40", "Geheim-40"},
        {"CryptoAPI 128 bits", TEncryptScheme::CryptoApi, 128, u"Geheim-128", "Geheim-128"},
        {"RC4", TEncryptScheme::RC4, 128, u"Geheim", "Geheim"},
    };
    const std::vector<uint8_t> plain = CrossCheckStream();
    TScratchDir dir;
    WriteWholeFile(dir.File("cells.py"), std::string(XlrdCells));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEncryptOptions options;
        options.Scheme = c.Scheme;
        options.KeyBits = c.KeyBits;
        options.Password = c.Password;
        std::vector<uint8_t> stream = EncryptWorkbookStream(plain, options);
        SetSheetPositions(stream);
        const std::string encrypted = dir.File("encrypted.xls"), decrypted = dir.File("decrypted.xls");
        WriteWholeFile(encrypted, XlsFileBytes(stream));
        // Removing the last case's output means a tool that exits with 0 but writes nothing cannot
        // pass on the old decrypted file.
        std::filesystem::remove(decrypted);

        const TProgramResult tool = RunProgram(MsOffCrypto, {"-p", c.PasswordArgument, encrypted, decrypted});
        ASSERT_EQ(tool.ExitCode, 0) << tool.Err;
        const TProgramResult xlrd = RunProgram(Python, {dir.File("cells.py"), decrypted});
        ASSERT_EQ(xlrd.ExitCode, 0) << xlrd.Err;
        // LC_ALL=C keeps the dump's numbers free of a locale's decimal comma, which the strtod in
        // NumberKey would not read as a decimal point.
        const TProgramResult dump =
            RunProgram(QUILLON_BINARY, {"--dump", std::string("--password=") + c.PasswordArgument, encrypted}, "",
                       {{"LC_ALL", "C"}});
        ASSERT_EQ(dump.ExitCode, 0) << dump.Err;
        const TCells expected = CellsOfXlrd(xlrd.Out);
        // The count guards against both listings being empty or short and still equal.
        EXPECT_EQ(expected.size(), 150u * 5 + 2);
        EXPECT_EQ(CellsOfDump(dump.Out), expected);
    }
}
