// BIFF8 workbooks as other writers store them, read as a spreadsheet reads
// them, in the model, in the listing and on both kinds of page: records of
// id 0, FORMULA under older ids, cell XF indexes past the table, sheets
// without a name, and texts holding markup characters.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/RunProgram.h"
#include "fixtures/TestFiles.h"
#include "fixtures/WorkbookBuilder.h"
#include "model/Workbook.h"

namespace fs = std::filesystem;

namespace {

const TCell* CellAt(const TXLSFile& file, int sheet, int row, int col)
{
    return file.Workbook().Sheets().Items(sheet)->Cells().FindCell(row, col);
}

// Cell text, number and formula columns of the listing under the neutral locale.
std::string Dump(const std::string& source)
{
    const TProgramResult run = RunProgram(QUILLON_BINARY, {"--dump", source}, "", {{"LC_ALL", "C"}});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    return run.Out;
}

// The first page of `source` as the given page kind writes it.
std::string FirstPage(const TScratchDir& dir, const std::string& source, const std::string& pageKind)
{
    const fs::path target = dir.Path() / pageKind / "book.htm";
    const TProgramResult run = RunProgram(QUILLON_BINARY, {"--page=" + pageKind, source, target.string()}, "",
                                          {{"LC_ALL", "C"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const auto bytes = ReadWholeFile(target.string());
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> Tokens(std::initializer_list<int> bytes) { return {bytes.begin(), bytes.end()}; }

TBiffBody Margin(double inches) { return TBiffBody().Double(inches); }

// DIMENSIONS: first row, last row + 1 (4 bytes each), first column, last column + 1, reserved.
TBiffBody Dimensions8() { return TBiffBody().U32(0).U32(6).U16(0).U16(1).U16(0); }

} // namespace

// Only the stream's end ends the records. A record of id 0, empty or with a
// body, in the globals, in a sheet or in an embedded chart, is passed over
// like any record the reader does not know.
TEST(ReaderQuirks, RecordsOfIdZeroEndNothing)
{
    const TBiffBody chartBof = TBiffBody().U16(0x0600).U16(0x0020).U16(0x0DBB).U16(0x07CC).U32(0).U32(6);
    const struct {
        const char* Name;
        bool InGlobals;
        std::vector<std::pair<uint16_t, TBiffBody>> Records;
    } cases[] = {
        {"padding between the margins", false,
         {{0x0026, Margin(0.7)}, {0x0000, {}}, {0x0000, {}}, {0x0027, Margin(0.7)}}},
        {"DIMENSIONS under id 0", false, {{0x0000, Dimensions8()}}},
        {"in an embedded chart", false,
         {{BiffId::Bof, chartBof}, {0x0000, Dimensions8()}, {BiffId::Number, TBiffBody().U16(5).U16(0).U16(0).Double(9)},
          {BiffId::Eof, {}}}},
        {"where FILEPASS stood", true, {{0x0000, TBiffBody().U16(1).U16(1).Zeros(50)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorkbookBuilder book;
        TSheetBuilder& first = book.Sheet(u"One");
        for (const auto& [id, body] : c.Records) {
            if (c.InGlobals)
                book.Record(id, body);
            else
                first.Record(id, body);
        }
        first.Number(5, 0, 1.5);
        book.Sheet(u"Two").Number(0, 0, 2);
        auto file = OpenXlsBytes(book.FileBytes());
        ASSERT_EQ(file->Workbook().Sheets().Count(), 2);
        EXPECT_EQ(file->Workbook().Sheets().Items(0)->Cells().Count(), 1);
        ASSERT_NE(CellAt(*file, 0, 5, 0), nullptr);
        EXPECT_EQ(CellAt(*file, 0, 5, 0)->Value().AsDouble(), 1.5);
        ASSERT_NE(CellAt(*file, 1, 0, 0), nullptr);
        EXPECT_EQ(CellAt(*file, 1, 0, 0)->Value().AsDouble(), 2);
    }
}

// FORMULA under the BIFF3 id 0x0206 and the BIFF4 id 0x0406, in the BIFF8
// layout: the cached result, the formula text and a string result's STRING.
TEST(ReaderQuirks, FormulaUnderOlderIds)
{
    TScratchDir dir;
    for (uint16_t id : {0x0206, 0x0406}) {
        SCOPED_TRACE(id);
        TWorkbookBuilder book;
        TSheetBuilder& sheet = book.Sheet(u"S");
        sheet.Formula(0, 0, NumberResult(3), Tokens({0x1E, 1, 0, 0x1E, 2, 0, 0x03})); // 1+2
        sheet.Records.back().first = id;
        sheet.Formula(1, 0, SpecialResult(0)).String(u"abc");
        sheet.Records[sheet.Records.size() - 2].first = id;
        const std::string source = dir.File("formula.xls");
        WriteWholeFile(source, book.FileBytes());
        EXPECT_EQ(Dump(source), "# sheet 1: S\n"
                                "A1\tnumber\t3\t3\t1+2\n"
                                "A2\tstring\tabc\tabc\t\n");
    }
}

// A cell whose XF index lies past the table takes the default cell format
// (XF 15), not the date format of its row or column, and shows its number.
TEST(ReaderQuirks, XFIndexPastTheTableMeansTheDefaultCellFormat)
{
    TWorkbookBuilder book;
    book.Font();
    for (int i = 0; i < 16; ++i)
        book.XF();
    book.Format(164, u"yyyy-mm-dd hh:mm").XF({.FormatCode = 164}); // XF 16
    TSheetBuilder& sheet = book.Sheet(u"S");
    sheet.Record(BiffId::ColInfo, TBiffBody().U16(3).U16(3).U16(2560).U16(16).U16(0).U16(0));
    sheet.Record(BiffId::Row, TBiffBody().U16(0).U16(0).U16(4).U16(300).U16(0).U16(0).U16(0x0180).U16(16));
    sheet.Number(0, 0, 45, 500)                                          // A1, in the row of dates
        .Rk(0, 1, 0x3FF00000, 17)                                        // B1: 1, one past the table
        .Formula(0, 2, NumberResult(7), Tokens({0x1E, 7, 0}), 900)       // C1
        .Number(4, 3, 46, 0xFFFF)                                        // D5, in the column of dates
        .Number(4, 4, 45, 16);                                           // E5, a date of its own
    TScratchDir dir;
    const std::string source = dir.File("xf.xls");
    WriteWholeFile(source, book.FileBytes());

    auto file = OpenXlsBytes(book.FileBytes());
    for (const auto& [row, col] : {std::pair{0, 0}, {0, 1}, {0, 2}, {4, 3}}) {
        const TCell* cell = CellAt(*file, 0, row, col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->XFIndex(), 15) << row << "," << col;
        EXPECT_TRUE(cell->Value().IsFloat()) << row << "," << col;
    }
    const std::string dump = Dump(source);
    EXPECT_NE(dump.find("A1\tnumber\t45\t45\t\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("B1\tnumber\t1\t1\t\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("C1\tnumber\t7\t7\t7\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("D5\tnumber\t46\t46\t\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("E5\tdate\t1900-02-14T00:00:00\t1900-02-14 00:00\t\n"), std::string::npos) << dump;
    for (const std::string kind : {"classic", "full"}) {
        const std::string page = FirstPage(dir, source, kind);
        EXPECT_EQ(page.find("yyyy"), std::string::npos) << kind;
        // The full page shows the built-in date and time format in the locale's
        // short date ("2/14/1900 0:00"), too wide for the column: "#" marks.
        const char* date = kind == "full" ? ">########<" : ">1900-02-14 00:00<";
        for (const char* shown : {">45<", ">1<", ">7<", ">46<", date})
            EXPECT_NE(page.find(shown), std::string::npos) << kind << ": " << shown;
    }
}

// A sheet without a name gets the name a spreadsheet gives a new sheet:
// "Sheet" and its position, the next free number when that is taken.
TEST(ReaderQuirks, EmptySheetNames)
{
    const struct {
        std::vector<std::u16string> Stored, Read;
    } cases[] = {
        {{u"", u"B"}, {u"Sheet1", u"B"}},
        {{u"A", u""}, {u"A", u"Sheet2"}},
        {{u"Sheet2", u""}, {u"Sheet2", u"Sheet3"}},
        {{u"", u"", u"Sheet3", u""}, {u"Sheet1", u"Sheet2", u"Sheet3", u"Sheet4"}},
    };
    for (const auto& c : cases) {
        TWorkbookBuilder book;
        for (size_t i = 0; i < c.Stored.size(); ++i)
            book.Sheet(c.Stored[i]).Number(0, 0, double(i));
        auto file = OpenXlsBytes(book.FileBytes());
        const TSheets& sheets = file->Workbook().Sheets();
        ASSERT_EQ(sheets.Count(), int(c.Read.size()));
        for (int i = 0; i < sheets.Count(); ++i) {
            EXPECT_EQ(sheets.Items(i)->Name(), c.Read[size_t(i)]);
            EXPECT_EQ(sheets.Items(i)->Cells().FindCell(0, 0)->Value().AsDouble(), i);
        }
    }
    TWorkbookBuilder book;
    book.Sheet(u"").Number(0, 0, 1);
    TScratchDir dir;
    const std::string source = dir.File("unnamed.xls");
    WriteWholeFile(source, book.FileBytes());
    EXPECT_EQ(Dump(source), "# sheet 1: Sheet1\nA1\tnumber\t1\t1\t\n");
}

// "<" and ">" in a cell text reach both kinds of page as character
// references, beside "&"; the listing keeps them as they are.
TEST(ReaderQuirks, MarkupCharactersInTexts)
{
    TWorkbookBuilder book;
    book.Sheet(u"S").Label(0, 0, u"West <Hafen> & Kai").Label(1, 0, u"<b>");
    TScratchDir dir;
    const std::string source = dir.File("markup.xls");
    WriteWholeFile(source, book.FileBytes());
    for (const std::string kind : {"classic", "full"}) {
        const std::string page = FirstPage(dir, source, kind);
        EXPECT_NE(page.find(">West &lt;Hafen&gt; &amp; Kai<"), std::string::npos) << kind;
        EXPECT_NE(page.find(">&lt;b&gt;<"), std::string::npos) << kind;
        EXPECT_EQ(page.find("_Hafen_"), std::string::npos) << kind;
        EXPECT_EQ(page.find("<b>"), std::string::npos) << kind;
    }
    EXPECT_NE(Dump(source).find("A1\tstring\tWest <Hafen> & Kai\t"), std::string::npos);
}

// The East Asian built-in date and time formats (codes 27-36 and 50-58)
// come without a FORMAT record: their cells are dates in the locale's short
// form (the times 32 and 33 in its time with seconds), on both pages and in
// the listing, where a reader that does not know the codes shows the serial
// number.
TEST(ReaderQuirks, EastAsianBuiltInDatesWithoutAFormatRecord)
{
    TWorkbookBuilder book;
    book.Font();
    for (int i = 0; i < 16; ++i)
        book.XF();
    for (const uint16_t code : {27, 36, 50, 57, 58})
        book.XF({.FormatCode = code}); // XF 16..20
    book.XF({.FormatCode = 59});       // XF 21: no date
    book.XF({.FormatCode = 33});       // XF 22: a time
    TSheetBuilder& sheet = book.Sheet(u"S");
    for (int xf = 16; xf <= 21; ++xf)
        sheet.Number(xf - 16, 0, 326, uint16_t(xf));
    sheet.Number(6, 0, 0.5, 22);
    TScratchDir dir;
    const std::string source = dir.File("cjk.xls");
    WriteWholeFile(source, book.FileBytes());

    const std::string dump = Dump(source);
    for (const char* row : {"1", "2", "3", "4", "5"})
        EXPECT_NE(dump.find(std::string("A") + row + "\tdate\t1900-11-21T00:00:00\t11/21/00\t\n"), std::string::npos)
            << row << "\n" << dump;
    EXPECT_NE(dump.find("A6\tnumber\t326\t326\t\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("A7\tdate\t1899-12-31T12:00:00\t12:00:00\t\n"), std::string::npos) << dump;
    EXPECT_NE(FirstPage(dir, source, "classic").find(">11/21/00<"), std::string::npos);
    const TProgramResult full = RunProgram(QUILLON_BINARY, {"--dump", "--page=full", source}, "", {{"LC_ALL", "C"}});
    EXPECT_NE(full.Out.find("A5\tdate\t1900-11-21T00:00:00\t11/21/1900\t\n"), std::string::npos) << full.Out;
}
