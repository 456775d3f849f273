// The inspection listing of `quillon --dump`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/cli/Dump.h"
#include "fixtures/RunProgram.h"
#include "fixtures/NoteRecords.h"
#include "fixtures/TestFiles.h"
#include "fixtures/WorkbookBuilder.h"
#include "model/Workbook.h"
#include "platform/CodePage.h"
#include "styles/ValueText.h"

namespace {

// The listing under the neutral locale, so that display texts are the same everywhere.
TProgramResult Dump(const std::string& source, const std::string& page = "")
{
    std::vector<std::string> arguments{"--dump", source};
    if (!page.empty()) arguments.insert(arguments.begin() + 1, page);
    return RunProgram(QUILLON_BINARY, arguments, "", {{"LC_ALL", "C"}});
}

std::vector<uint8_t> Tokens(std::initializer_list<int> bytes) { return {bytes.begin(), bytes.end()}; }

TEST(CliDumpTest, ListsEveryStoredCellOfOurFixture)
{
    TWorkbookBuilder book;
    for (int i = 0; i < 16; ++i)
        book.XF();
    book.XF(TXFSpec{.FormatCode = 22}); // 16: m/d/yy h:mm
    TSheetBuilder& first = book.Sheet(u"Zahlen \u00DC");
    first.Number(1, 27, 0.1)                        // AB2, written before A1
        .Number(0, 0, 12)                           // A1
        .Number(0, 1, 45658.75, 16)                 // B1: 2025-01-01 18:00
        .Label(0, 2, u"tab\there\\ line\r\nend")    // C1
        .BoolErr(0, 3, 1, false)                    // D1
        .BoolErr(0, 4, 7, true)                     // E1: an error value
        .Formula(1, 0, NumberResult(3), Tokens({0x1E, 1, 0, 0x1E, 2, 0, 0x03})) // A2: 1+2
        .Number(2, 0, -1234567.125);                // A3
    book.Sheet(u"Leer");
    book.Sheet(u"Drei").Label(4, 2, u"\u0416", true);
    TScratchDir dir;
    WriteWholeFile(dir.File("book.xls"), book.FileBytes());

    const TProgramResult run = Dump(dir.File("book.xls"));
    TWorkbook workbook;
    const std::string builtIn22 = workbook.FormatStrings().Get(workbook.FormatStrings().PositionOf(22)).Format;
    const std::string dateText = WideToUtf8(DisplayTextOf(TVariant::Date(45658.75), builtIn22, LocaleEnUS()));
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, "# sheet 1: Zahlen \xC3\x9C\n"
                       "A1\tnumber\t12\t12\t\n"
                       "B1\tdate\t2025-01-01T18:00:00\t" + dateText + "\t\n"
                       "C1\tstring\ttab\\there\\\\ line\\r\\nend\ttab\\there\\\\ line\\r\\nend\t\n"
                       "D1\tboolean\tTRUE\tTRUE\t\n"
                       "E1\terror\t#DIV/0!\t#DIV/0!\t\n"
                       "A2\tnumber\t3\t3\t1+2\n"
                       "AB2\tnumber\t0.1\t0.1\t\n"
                       "A3\tnumber\t-1234567.125\t-1234567.125\t\n"
                       "# sheet 2: Leer\n"
                       "# sheet 3: Drei\n"
                       "C5\tstring\t\xD0\x96\t\xD0\x96\t\n");
}

// A shared formula lists each cell's own references; a formula text longer
// than the listing's bound is cut there with the mark, one of exactly that
// length is listed whole, and the values stay exact.
TEST(CliDumpTest, CutsOnlyFormulaTextsBeyondTheBound)
{
    // 1+1+...: "1" and then "+1" per addition.
    auto ones = [](size_t additions) {
        std::vector<uint8_t> tokens = {0x1E, 1, 0};
        for (size_t i = 0; i < additions; ++i) tokens.insert(tokens.end(), {0x1E, 1, 0, 0x03});
        return tokens;
    };
    const size_t exact = (kDumpFormulaLimit - 1) / 2; // 1023 characters: listed whole
    TWorkbookBuilder book;
    book.Sheet(u"S")
        .SharedFormulaCell(0, 0, 1.5, 0, 0)
        .SharedFormula(0, 1, 0, 0, Tokens({0x2C, 1, 0, 0x01, 0xC0})) // one row down, one column right
        .SharedFormulaCell(1, 0, 2.5, 0, 0)
        .Formula(2, 0, NumberResult(7), ones(exact))
        .Formula(3, 0, NumberResult(8), ones(exact + 1));
    TScratchDir dir;
    WriteWholeFile(dir.File("book.xls"), book.FileBytes());

    const TProgramResult run = Dump(dir.File("book.xls"));
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const std::string whole = "1" + [&] { std::string s; for (size_t i = 0; i < exact; ++i) s += "+1"; return s; }();
    ASSERT_EQ(whole.size(), kDumpFormulaLimit - 1);
    EXPECT_EQ(run.Out, "# sheet 1: S\n"
                       "A1\tnumber\t1.5\t1.5\tB2\n"
                       "A2\tnumber\t2.5\t2.5\tB3\n"
                       "A3\tnumber\t7\t7\t" + whole + "\n"
                       "A4\tnumber\t8\t8\t" + whole + "+" + kDumpFormulaCutMark + "\n");
}

// Comments follow the sheet's cells, escaped like the cells' fields, and a
// sheet with form controls or charts says how many.
TEST(CliDumpTest, CommentsAndObjectCounts)
{
    TWorkbookBuilder book;
    book.Font().XF();
    book.Sheet(u"S")
        .Number(0, 0, 1)
        .Record(BiffId::Obj, ObjBody(0x19, 1))
        .Record(BiffId::Txo, TxoBody(u"Pr\u00FCfen\tbis\nMontag", true))
        .Record(BiffId::Obj, ObjBody(0x05, 2))
        .Record(BiffId::Obj, ObjBody(0x0B, 3))
        .Record(BiffId::Note, NoteBody(1, 27, 1, u"Anna"));
    book.Sheet(u"Plain").Number(0, 0, 2);
    TScratchDir dir;
    WriteWholeFile(dir.File("notes.xls"), book.FileBytes());
    const TProgramResult run = Dump(dir.File("notes.xls"));
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "# sheet 1: S\n"
                       "A1\tnumber\t1\t1\t\n"
                       "# comment AB2\tAnna\tPr\xC3\xBC" "fen\\tbis\\nMontag\n"
                       "# objects\tform controls 1\tcharts 1\n"
                       "# sheet 2: Plain\n"
                       "A1\tnumber\t2\t2\t\n");
}

// Formats the reader must class by their codes: general behind bracket codes,
// fractional seconds written out in a FORMAT record, negative numbers under
// date and elapsed-time formats; the full page's texts beside the classic's.
TEST(CliDumpTest, FormatClassesAndBothPages)
{
    TWorkbookBuilder book;
    book.Format(164, u"[Red][<-25]General;[Blue][>25]General;[Green]General")
        .Format(165, u"mm:ss.0;@")
        .Format(166, u"h:mm")
        .Format(167, u"[h]:mm")
        .Format(168, u"#,##0_);[Red](#,##0);\"-\"_)");
    for (int i = 0; i < 16; ++i)
        book.XF();
    for (uint16_t code = 164; code <= 168; ++code)
        book.XF(TXFSpec{.FormatCode = code}); // 16..20
    book.Sheet(u"S")
        .Number(0, 0, 50, 16)
        .Number(1, 0, -50, 16)
        .Number(2, 0, 0.0006, 17)
        .Number(3, 0, -1.2, 18)
        .Number(4, 0, -1.2, 19)
        .Number(5, 0, -1234, 20)
        .Number(6, 0, 0, 20);
    TScratchDir dir;
    WriteWholeFile(dir.File("formats.xls"), book.FileBytes());

    const TProgramResult classic = Dump(dir.File("formats.xls"));
    EXPECT_EQ(classic.ExitCode, 0) << classic.Err;
    EXPECT_EQ(classic.Out, "# sheet 1: S\n"
                           "A1\tnumber\t50\t50\t\n"
                           "A2\tnumber\t-50\t-50\t\n"
                           "A3\tdate\t1899-12-31T00:00:52\t00:51.8\t\n"
                           "A4\tnumber\t-1.2\t########\t\n"
                           "A5\tnumber\t-1.2\t-28:48\t\n"
                           "A6\tnumber\t-1234\t-1,234\t\n"
                           "A7\tnumber\t0\t0\t\n");
    const TProgramResult full = Dump(dir.File("formats.xls"), "--page=full");
    EXPECT_EQ(full.ExitCode, 0) << full.Err;
    EXPECT_EQ(full.Out, "# sheet 1: S\n"
                        "A1\tnumber\t50\t50\t\n"
                        "A2\tnumber\t-50\t-50\t\n"
                        "A3\tdate\t1899-12-31T00:00:52\t00:51.8\t\n"
                        "A4\tnumber\t-1.2\t########\t\n"
                        "A5\tnumber\t-1.2\t-28:48\t\n"
                        "A6\tnumber\t-1234\t(1,234)\t\n"
                        "A7\tnumber\t0\t- \t\n");
}

// A merged area stores every cell it covers; the listing shows those that
// hold something, and a blank cell with a format of its own outside a merge.
TEST(CliDumpTest, MergedCellsThatHoldNothingAreLeftOut)
{
    TWorkbookBuilder book;
    for (int i = 0; i < 16; ++i)
        book.XF();
    book.XF({.FillPattern = 1}); // 16
    TSheetBuilder& sheet = book.Sheet(u"S");
    sheet.Label(0, 0, u"top")
        .Number(2, 2, 5) // inside the area, not its first cell
        .Blank(5, 5, 16)
        .Record(BiffId::MergeCells, TBiffBody().U16(2).U16(0).U16(2).U16(0).U16(2).U16(4).U16(4).U16(0).U16(255));
    TScratchDir dir;
    WriteWholeFile(dir.File("merged.xls"), book.FileBytes());
    const TProgramResult run = Dump(dir.File("merged.xls"));
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "# sheet 1: S\n"
                       "A1\tstring\ttop\ttop\t\n"
                       "C3\tnumber\t5\t5\t\n"
                       "F6\tempty\t\t\t\n");
}

TEST(CliDumpTest, FailuresGoToStandardError)
{
    TScratchDir dir;
    const TProgramResult run = Dump(dir.File("missing.xls"));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_FALSE(run.Err.empty());
}

// A workbook written by Debian's python3-xlwt, an independent writer: the
// listing shows its formulas as xlwt stored them.
TEST(CliDumpTest, WorkbookWrittenByXlwt)
{
    const char* python = "/usr/bin/python3";
    if (!std::filesystem::exists(python) || std::system("/usr/bin/python3 -c 'import xlwt' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-xlwt is not installed";
    TScratchDir dir;
    const std::string script = dir.File("write.py"), book = dir.File("xlwt.xls");
    WriteWholeFile(script, std::string(R"(import sys, xlwt
wb = xlwt.Workbook()
ws = wb.add_sheet('Daten')
other = wb.add_sheet('Other')
ws.write(0, 0, 2)
ws.write(1, 0, 3.5)
ws.write(2, 0, 'Text')
ws.write(0, 1, xlwt.Formula('A1+A2*2'))
ws.write(1, 1, xlwt.Formula('SUM(A1:A2)'))
ws.write(2, 1, xlwt.Formula('IF(A1>1,"big","small")'))
ws.write(3, 1, xlwt.Formula('$A$1-Other!B2'))
other.write(1, 1, 10)
wb.save(sys.argv[1])
)"));
    ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + book).c_str()), 0);

    const TProgramResult run = Dump(book);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const std::string& out = run.Out;
    EXPECT_EQ(out.find("# sheet 1: Daten\n"), 0u) << out;
    EXPECT_NE(out.find("A1\tnumber\t2\t2\t\n"), std::string::npos) << out;
    EXPECT_NE(out.find("A2\tnumber\t3.5\t3.5\t\n"), std::string::npos) << out;
    EXPECT_NE(out.find("A3\tstring\tText\tText\t\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\tA1+A2*2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\tSUM(A1:A2)\n"), std::string::npos) << out;
    // Arguments joined by ";", sheet names always quoted: the decoder's text form.
    EXPECT_NE(out.find("\tIF(A1>1;\"big\";\"small\")\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\t$A$1-'Other'!B2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("# sheet 2: Other\nB2\tnumber\t10\t10\t\n"), std::string::npos) << out;
}

} // namespace
