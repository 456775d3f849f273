// Our encrypted fixtures against independent implementations: Debian's
// msoffcrypto-tool decrypts the RC4 and CryptoAPI ones and python3-xlrd reads
// the decrypted copy; LibreOffice opens the XOR-obfuscated ones (which
// msoffcrypto-tool does not decrypt) with their password. Their cells must
// equal what `quillon --dump` lists for the encrypted file. Each test skips
// when its tools are missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "fixtures/BiffEncrypt.h"
#include "fixtures/BiffWriter.h"
#include "fixtures/OlderBiff.h"
#include "fixtures/RunProgram.h"
#include "fixtures/TestFiles.h"
#include "fixtures/WorkbookBuilder.h"

namespace {

const char* const Python = "/usr/bin/python3";
const char* const MsOffCrypto = "/usr/bin/msoffcrypto-tool";

bool ToolsPresent()
{
    return std::filesystem::exists(Python) && std::filesystem::exists(MsOffCrypto) &&
           std::system("/usr/bin/python3 -c 'import xlrd' 2>/dev/null") == 0;
}

// The A1 name of a cell, for the scripts below.
const char* const CellNameFunction = R"(
def cell_name(r, c):
    letters = ''
    c += 1
    while c:
        c, rest = divmod(c - 1, 26)
        letters = chr(65 + rest) + letters
    return letters + str(r + 1)
)";

// A Python script: the imports of `script`'s first line, then CellNameFunction, then the rest.
std::string WithCellName(const std::string& script)
{
    const size_t lineEnd = script.find('\n') + 1;
    return script.substr(0, lineEnd) + CellNameFunction + script.substr(lineEnd);
}

// Prints "sheet<TAB>cell<TAB>kind<TAB>value" for every text, number and
// boolean cell, numbers with repr() so that no digit is lost.
const char* const XlrdCells = R"(import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
for s in range(book.nsheets):
    sheet = book.sheet_by_index(s)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                text = cell.value.replace('\\', '\\\\').replace('\t', '\\t').replace('\r', '\\r').replace('\n', '\\n')
                print(s + 1, cell_name(r, c), 'string', text, sep='\t')
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                print(s + 1, cell_name(r, c), 'number', repr(cell.value), sep='\t')
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                print(s + 1, cell_name(r, c), 'boolean', 'TRUE' if cell.value else 'FALSE', sep='\t')
)";

// The same fields from the dump; numbers as doubles, to compare by value.
using TCells = std::map<std::string, std::string>; // "sheet cell" -> "kind value"

std::string NumberKey(const std::string& text) { return std::to_string(std::strtod(text.c_str(), nullptr)); }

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
        if (kind != "number" && kind != "string" && kind != "boolean") continue;
        cells[std::to_string(sheet) + " " + cell] = kind + " " + (kind == "number" ? NumberKey(value) : value);
    }
    return cells;
}

std::vector<uint8_t> CrossCheckStream()
{
    TWorkbookBuilder book;
    book.Font().Font({.Weight = 700}).XF().XF({.Font = 1});
    std::vector<std::u16string> strings;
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

// Opens each workbook argv[2k+1] with password argv[2k+2] in a headless
// LibreOffice of its own (profile and pipe under argv[1]) and prints
// "file<TAB>sheet<TAB>cell<TAB>n number" or "...<TAB>s text" per cell.
const char* const LibreOfficeCells = R"(import os, subprocess, sys, time, uno
from com.sun.star.beans import PropertyValue
def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p
work = sys.argv[1]
pipe = 'quillon-crosscheck-%d' % os.getpid()
office = subprocess.Popen(['soffice', '--headless', '--invisible', '--norestore',
                           '-env:UserInstallation=' + uno.systemPathToFileUrl(os.path.join(work, 'profile')),
                           '--accept=pipe,name=%s;urp;' % pipe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext('com.sun.star.bridge.UnoUrlResolver', local)
    for attempt in range(240):
        try:
            context = resolver.resolve('uno:pipe,name=%s;urp;StarOffice.ComponentContext' % pipe)
            break
        except Exception:
            time.sleep(0.5)
    desktop = context.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', context)
    for k in range(2, len(sys.argv), 2):
        path, password = sys.argv[k], sys.argv[k + 1]
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(path), '_blank', 0,
                                           (prop('Hidden', True), prop('Password', password)))
        if doc is None:
            print(path, 'not opened', sep='\t')
            continue
        for s in range(doc.Sheets.Count):
            sheet = doc.Sheets.getByIndex(s)
            cursor = sheet.createCursor()
            cursor.gotoEndOfUsedArea(False)
            end = cursor.RangeAddress
            for r in range(end.EndRow + 1):
                for c in range(end.EndColumn + 1):
                    cell = sheet.getCellByPosition(c, r)
                    kind = cell.Type.value
                    if kind == 'TEXT':
                        print(path, s + 1, cell_name(r, c), 's ' + cell.String, sep='\t')
                    elif kind == 'VALUE':
                        print(path, s + 1, cell_name(r, c), 'n ' + repr(cell.Value), sep='\t')
        doc.close(True)
    desktop.terminate()
finally:
    try:
        office.wait(timeout=60)
    except subprocess.TimeoutExpired:
        office.kill()
)";

// The dump's text, number and boolean cells as "sheet cell" -> "n value" or "s text".
TCells ValuesOfDump(const std::string& dump)
{
    TCells cells;
    for (const auto& [key, kindValue] : CellsOfDump(dump)) {
        const size_t space = kindValue.find(' ');
        const std::string kind = kindValue.substr(0, space), value = kindValue.substr(space + 1);
        if (kind == "string") cells[key] = "s " + value;
        else if (kind == "boolean") cells[key] = "n " + NumberKey(value == "TRUE" ? "1" : "0");
        else cells[key] = "n " + value; // already a NumberKey
    }
    return cells;
}

} // namespace

TEST(CryptoCrossCheck, LibreOfficeOpensOurXorObfuscatedWorkbooks)
{
    if (!std::filesystem::exists(Python) || !std::filesystem::exists("/usr/bin/soffice") ||
        std::system("/usr/bin/python3 -c 'import uno' 2>/dev/null") != 0)
        GTEST_SKIP() << "LibreOffice or python3-uno is not installed";
    TScratchDir dir;
    TEncryptOptions options;
    options.Scheme = TEncryptScheme::Xor;
    options.Password = u"Geheim";
    const std::string biff8 = dir.File("xor8.xls"), biff5 = dir.File("xor5.xls");
    std::vector<uint8_t> stream8 = EncryptWorkbookStream(CrossCheckStream(), options);
    SetSheetPositions(stream8);
    WriteWholeFile(biff8, XlsFileBytes(stream8));
    options.Biff5 = true;
    std::vector<uint8_t> stream5 = EncryptWorkbookStream(OlderSampleStream({.Version = 5}), options);
    SetSheetPositions(stream5);
    WriteWholeFile(biff5, XlsFileBytes(stream5, 512, "Book"));
    WriteWholeFile(dir.File("cells.py"), WithCellName(LibreOfficeCells));

    const TProgramResult office =
        RunProgram(Python, {dir.File("cells.py"), dir.Path().string(), biff8, "Geheim", biff5, "Geheim"});
    ASSERT_EQ(office.ExitCode, 0) << office.Err;
    std::map<std::string, TCells> byFile;
    std::istringstream in(office.Out);
    std::string file, sheet, cell, value;
    while (std::getline(in, file, '\t') && std::getline(in, sheet, '\t') && std::getline(in, cell, '\t') &&
           std::getline(in, value)) {
        if (value.rfind("n ", 0) == 0) value = "n " + NumberKey(value.substr(2));
        byFile[file][sheet + " " + cell] = value;
    }
    for (const std::string& path : {biff8, biff5}) {
        SCOPED_TRACE(path);
        const TProgramResult dump = RunProgram(QUILLON_BINARY, {"--dump", "--password=Geheim", path}, "", {{"LC_ALL", "C"}});
        ASSERT_EQ(dump.ExitCode, 0) << dump.Err;
        TCells ours = ValuesOfDump(dump.Out);
        TCells theirs = byFile[path];
        ASSERT_GE(theirs.size(), 5u) << office.Out;
        // LibreOffice computes formulas again and shows dates as numbers: only
        // the cells both list as plain values are compared, and all of those.
        size_t compared = 0;
        for (const auto& [key, text] : theirs) {
            auto it = ours.find(key);
            if (it == ours.end()) continue;
            EXPECT_EQ(it->second, text) << key;
            ++compared;
        }
        EXPECT_GE(compared, path == biff8 ? 150u * 4 : 4u);
    }
}

TEST(CryptoCrossCheck, MsOffCryptoDecryptsWhatWeReadFromTheEncryptedFile)
{
    if (!ToolsPresent()) GTEST_SKIP() << "msoffcrypto-tool or python3-xlrd is not installed";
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
    WriteWholeFile(dir.File("cells.py"), WithCellName(XlrdCells));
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
        std::filesystem::remove(decrypted);

        const TProgramResult tool = RunProgram(MsOffCrypto, {"-p", c.PasswordArgument, encrypted, decrypted});
        ASSERT_EQ(tool.ExitCode, 0) << tool.Err;
        const TProgramResult xlrd = RunProgram(Python, {dir.File("cells.py"), decrypted});
        ASSERT_EQ(xlrd.ExitCode, 0) << xlrd.Err;
        const TProgramResult dump =
            RunProgram(QUILLON_BINARY, {"--dump", std::string("--password=") + c.PasswordArgument, encrypted}, "",
                       {{"LC_ALL", "C"}});
        ASSERT_EQ(dump.ExitCode, 0) << dump.Err;
        const TCells expected = CellsOfXlrd(xlrd.Out);
        EXPECT_EQ(expected.size(), 150u * 5 + 2);
        EXPECT_EQ(CellsOfDump(dump.Out), expected);
    }
}
