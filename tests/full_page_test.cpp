// The full page and the fragment: the sheet's layout, the document around
// the table, the navigation between the pages of a workbook, and texts that
// run over their empty neighbours.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "fixtures/OlderBiff.h"
#include "fixtures/RunProgram.h"
#include "fixtures/TestFiles.h"
#include "fixtures/WorkbookBuilder.h"
#include "html/FullPageWriter.h"
#include "html/SheetLayout.h"
#include "model/Workbook.h"
#include "platform/CodePage.h"

namespace fs = std::filesystem;

namespace {

std::string PageOf(TSheet& sheet, TPageKind kind = TPageKind::Full, TPageLinks links = {})
{
    TRangeRect range;
    // Every page here is written for the sheet's used range, so a sheet without one fails the test
    // before writing.
    EXPECT_TRUE(sheet.GetUsedRange(range));
    std::ostringstream out;
    TFullPageWriter(sheet, kind, std::move(links)).SaveToStream(out, range);
    return out.str();
}

TProgramResult Quillon(const std::vector<std::string>& arguments)
{
    // The program runs with both display variables set empty, so the conversion cannot depend on a
    // display server.
    return RunProgram(QUILLON_BINARY, arguments, "", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
}

std::string FileText(const std::string& path)
{
    const auto bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// The td element of a sheet position, from "<td" to "</td>": in the tr of
// its row, a td stands in its data-c column, or in the one after the previous td's.
std::string CellOf(const std::string& page, int row, int col)
{
    const size_t rowAt = page.find("<tr data-r=\"" + std::to_string(row) + "\"");
    // A row the page leaves out has no tr, so an empty result shows that the row, or the cell in
    // it, was not written.
    if (rowAt == std::string::npos)
        return {};
    const size_t rowEnd = page.find("</tr>", rowAt);
    int current = -1;
    for (size_t at = page.find("<td", rowAt); at < rowEnd; at = page.find("<td", at + 3)) {
        const std::string tag = page.substr(at, page.find('>', at) - at);
        const size_t named = tag.find(" data-c=\"");
        // A td without data-c takes the column after the previous one. For example, a td with
        // data-c="2" followed by a plain td puts the second one in column 3.
        current = named != std::string::npos ? std::stoi(tag.substr(named + 9)) : current + 1;
        if (current == col)
            return page.substr(at, page.find("</td>", at) + 5 - at);
    }
    return {};
}

TEST(FullPageLayout, DefaultSizesComeFromTheSheetRecords)
{
    const struct {
        const char* Name;
        std::vector<std::pair<uint16_t, TBiffBody>> Records;
        int RowPixels, ColumnPixels;
    } cases[] = {
        {"none", {}, 0, 0},
        {"DEFCOLWIDTH and DEFAULTROWHEIGHT",
         {{0x0055, TBiffBody().U16(10)}, {0x0225, TBiffBody().U16(0).U16(300)}}, 20, 80},
        // 12 characters of 1/256: 84 pixels, padded to a multiple of 8; it wins over DEFCOLWIDTH either side.
        {"STANDARDWIDTH first", {{0x0099, TBiffBody().U16(12 * 256)}, {0x0055, TBiffBody().U16(10)}}, 0, 88},
        {"STANDARDWIDTH last", {{0x0055, TBiffBody().U16(10)}, {0x0099, TBiffBody().U16(12 * 256)}}, 0, 88},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorkbookBuilder book;
        TSheetBuilder& sheet = book.Sheet(u"S");
        for (const auto& [id, body] : c.Records)
            sheet.Record(id, body);
        sheet.Label(0, 0, u"x");
        auto file = OpenXlsBytes(book.FileBytes());
        const TSheet& read = *file->Workbook().Sheets().Items(0);
        EXPECT_EQ(read.DefaultRowPixels, c.RowPixels);
        EXPECT_EQ(read.DefaultColumnPixels, c.ColumnPixels);
        // When the sheet records set no default, RowPixelsOf falls back to 17 and ColumnPixelsOf
        // to 64 for any row or column without its own size.
        EXPECT_EQ(RowPixelsOf(read, 5), c.RowPixels ? c.RowPixels : 17);
        EXPECT_EQ(ColumnPixelsOf(read, 5), c.ColumnPixels ? c.ColumnPixels : 64);
    }
    // Files of older BIFF versions 2 to 5 must give the same 20-pixel rows and 80-pixel columns as
    // the sample's records.
    for (const int version : {2, 3, 4, 5}) {
        SCOPED_TRACE(version);
        TOlderSample sample;
        sample.Version = version;
        TScratchDir dir;
        WriteWholeFile(dir.File("old.xls"), OlderSampleFile(sample));
        TXLSFile file;
        file.OpenFile(Utf8ToWide(dir.File("old.xls")), u"");
        const TSheet& read = *file.Workbook().Sheets().Items(0);
        EXPECT_EQ(read.DefaultRowPixels, 20);
        EXPECT_EQ(read.DefaultColumnPixels, 80);
    }
}

TEST(FullPageLayout, HiddenAndCollapsedRowsAndColumnsAreLeftOut)
{
    // Row 1 and column 1 hidden by a collapsed outline, row 3 of its own
    // height, column 3 of its own width; the panes frozen below row 2 and
    // right of column 2.
    TWorkbookBuilder book;
    TSheetBuilder& sheet = book.Sheet(u"S");
    sheet.Record(0x0225, TBiffBody().U16(0).U16(300))
        .Record(BiffId::ColInfo, TBiffBody().U16(1).U16(1).U16(2560).U16(15).U16(0x0001 | 0x0100).U16(0))
        .Record(BiffId::ColInfo, TBiffBody().U16(3).U16(3).U16(20 * 256).U16(15).U16(0).U16(0))
        .Record(BiffId::Row, TBiffBody().U16(1).U16(0).U16(4).U16(300).U32(0).U16(0x0020 | 0x0001 | 0x0100).U16(15))
        .Record(BiffId::Row, TBiffBody().U16(3).U16(0).U16(4).U16(600).U32(0).U16(0x0040 | 0x0100).U16(15))
        .Record(BiffId::Window2, TBiffBody().U16(0x0002 | 0x0008))
        .Record(0x0041, TBiffBody().U16(2).U16(2).Zeros(6));
    for (uint16_t row = 0; row < 5; ++row)
        for (uint16_t col = 0; col < 5; ++col)
            sheet.Number(row, col, row * 10 + col);
    auto file = OpenXlsBytes(book.FileBytes());
    TSheet& read = *file->Workbook().Sheets().Items(0);
    TRangeRect range;
    ASSERT_TRUE(read.GetUsedRange(range));
    TSheetLayout layout;
    layout.Build(read, range);
    // Layout vectors are indexed by visible position, not by sheet index. Row 1 is skipped, and
    // sheet row 3, 600 units high, is the third entry at 40 pixels.
    EXPECT_EQ(layout.Rows, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(layout.RowPixels, (std::vector<int>{20, 20, 40, 20}));
    EXPECT_EQ(layout.Columns, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(layout.ColumnPixels[0], 64);
    // Index 2 is sheet column 3: its width of 20 characters gives 140 pixels, while column 0 keeps
    // the default 64.
    EXPECT_EQ(layout.ColumnPixels[2], 140);
    EXPECT_EQ(layout.DefaultRowPixels, 20);
    // Only visible frozen rows and columns count toward the sticky header and side.
    EXPECT_EQ(layout.FrozenRows, 1); // rows 0 and 1 are frozen, row 1 is hidden
    EXPECT_EQ(layout.FrozenColumns, 1);
    EXPECT_TRUE(layout.GridLines);

    const std::string page = PageOf(read);
    // Hidden row 1 and hidden column 1 get no td at all.
    EXPECT_EQ(CellOf(page, 1, 0), "");
    EXPECT_EQ(CellOf(page, 0, 1), "");
    // The frozen first row gets class fr0 with a sticky rule, and row 3 carries its own height
    // inline because it differs from the default.
    EXPECT_NE(CellOf(page, 0, 0).find(" n fc0\""), std::string::npos) << CellOf(page, 0, 0);
    EXPECT_NE(page.find("<tr data-r=\"0\" class=\"fr0\">"), std::string::npos);
    EXPECT_NE(page.find("tr.fr0>td{position:sticky;top:0px"), std::string::npos);
    EXPECT_NE(page.find("<tr data-r=\"3\" style=\"height:40px\">"), std::string::npos);
    const std::string colgroup = page.substr(page.find("<colgroup>"), page.find("</colgroup>") - page.find("<colgroup>"));
    // Removing every character but "<" counts the tags: one for colgroup and one col for each of
    // the four visible columns.
    EXPECT_EQ(std::regex_replace(colgroup, std::regex("[^<]"), ""), "<<<<<"); // the group and four columns

    // Without the frozen flag of WINDOW2, PANE is a split and nothing is frozen.
    read.PanesFrozen = false;
    layout.Build(read, range);
    EXPECT_EQ(layout.FrozenRows, 0);
    EXPECT_EQ(layout.FrozenColumns, 0);
}

class FullPageTest : public ::testing::Test {
protected:
    // The book has two sheets. Sheet is the first one, and Cell creates the cell through GetCell
    // when it does not exist yet.
    TWorkbook Book {2};
    TSheet& Sheet = *Book.Sheets().Items(0);
    TCell& Cell(int row, int col) { return *Sheet.Cells().GetCell(row, col); }
    void Text(int row, int col, const std::u16string& text) { Cell(row, col).SetValue(TVariant::Wide(text)); }
};

TEST_F(FullPageTest, DocumentWithTitleStyleSheetAndKinds)
{
    Cell(0, 0).SetValue(TVariant::Double(12));
    Text(0, 1, u"a<b & c");
    Cell(0, 2).SetValue(TVariant::Boolean(true));
    Sheet.ShowGridLines = false;
    Book.Sheets().Items(1)->Cells().GetCell(0, 0)->SetValue(TVariant::Double(1));
    // The links give the file name used in the title and one page name per sheet in order. The
    // current sheet's entry is the one marked aria-current.
    const std::string page = PageOf(Sheet, TPageKind::Full, {"book.xls", {"p.htm", "p0.htm"}});
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"", 0), 0u);
    EXPECT_NE(page.find("<head>\n<meta charset=\"utf-8\">\n<title>Sheet1 \xE2\x80\x93 book.xls</title>\n<style>"),
              std::string::npos);
    EXPECT_NE(page.find("table-layout:fixed"), std::string::npos);
    EXPECT_EQ(page.find("table.g td"), std::string::npos); // no gridlines where the sheet hides them
    // The table width of 192px is three default 64-pixel columns, for the used range A1:C1.
    EXPECT_NE(page.find("<table class=\"quillon-grid\" style=\"width:192px\">"), std::string::npos);
    EXPECT_NE(CellOf(page, 0, 0).find(" n\""), std::string::npos);
    EXPECT_NE(CellOf(page, 0, 1).find(" t\""), std::string::npos);
    EXPECT_NE(CellOf(page, 0, 1).find(">a&lt;b &amp; c</td>"), std::string::npos) << CellOf(page, 0, 1);
    EXPECT_NE(CellOf(page, 0, 2).find(" b\""), std::string::npos);
    EXPECT_NE(page.find("<li><a href=\"p.htm\" aria-current=\"page\">Sheet1</a></li>\n<li><a href=\"p0.htm\">Sheet2</a>"),
              std::string::npos);
    // The page must end with exactly these 23 characters, closing the wrapping div, the body and
    // the html element.
    EXPECT_EQ(page.substr(page.size() - 23), "</div>\n</body>\n</html>\n");
    // Every length in the style sheet carries its unit.
    const std::string css = page.substr(page.find("<style>"), page.find("</style>") - page.find("<style>"));
    // The pattern finds a nonzero integer without a unit between a colon or space and a semicolon,
    // brace or space. A bare 0 is allowed because the first digit must be 1 to 9.
    EXPECT_FALSE(std::regex_search(css, std::regex(R"([:\s]-?[1-9][0-9]*[;}\s])"))) << css;
}

TEST_F(FullPageTest, FragmentHasNoDocumentAndAScopedStyleSheet)
{
    Text(0, 0, u"x");
    const std::string page = PageOf(Sheet, TPageKind::Fragment);
    EXPECT_EQ(page.rfind("<div class=\"quillon-sheet\">\n<style>\n", 0), 0u);
    for (const char* part : {"<!DOCTYPE", "<html", "<head", "<body", "<title", "<meta"})
        EXPECT_EQ(page.find(part), std::string::npos) << part;
    // Eight characters skip "<style>\n". Each remaining line is one rule that must be scoped to
    // the sheet's class, so the fragment's styles stay inside its div.
    std::istringstream css(page.substr(page.find("<style>\n") + 8, page.find("</style>") - page.find("<style>\n") - 8));
    int rules = 0;
    for (std::string line; std::getline(css, line); ++rules)
        EXPECT_EQ(line.rfind(".quillon-sheet ", 0), 0u) << line;
    EXPECT_GT(rules, 5);
    EXPECT_NE(page.find("<nav class=\"quillon-nav\">"), std::string::npos);
    // A fragment ends with the closing tag of its quillon-sheet div and nothing after it.
    EXPECT_EQ(page.substr(page.size() - 7), "</div>\n");
}

TEST_F(FullPageTest, TextsRunOverEmptyNeighboursUpToAFilledOne)
{
    // Columns of 64 pixels; each case a row: its cells, then the cell to look
    // at. The long text is wider than the whole row.
    const std::u16string longText = u"a text far wider than its column and all its neighbours together, and more";
    const struct {
        const char* Name;
        std::vector<std::pair<int, std::u16string>> Texts; // column, text ("#" a number)
        uint8_t Align;   // of the looked-at cell
        bool Wrap;
        int Col;
        std::string Expected; // what its td holds after ">", up to "</td>"
    } cases[] = {
        {"left, cut at a filled cell", {{0, longText}, {3, u"x"}}, 0, false, 0,
         "<div class=\"o\" style=\"width:192px\">" + WideToUtf8(longText) + "</div>"},
        {"to the row's end and on beyond the table, as wide as the text", {{1, longText}}, 1, false, 1,
         "<div class=\"o\" style=\"width:431px\">" + WideToUtf8(longText) + "</div>"},
        {"right aligned runs left", {{0, u"x"}, {3, longText}}, 3, false, 3,
         "<div class=\"o\" style=\"width:192px;margin-left:-130px\">" + WideToUtf8(longText) + "</div>"},
        {"centred runs both ways", {{2, longText}}, 2, false, 2,
         "<div class=\"o\" style=\"width:320px;margin-left:-130px\">" + WideToUtf8(longText) + "</div>"},
        {"no empty neighbour", {{0, u"a"}, {1, longText}, {2, u"c"}, {3, u"d"}, {4, u"e"}}, 0, false, 1,
         WideToUtf8(longText)},
        {"wrapped text stays in its column and its row", {{0, longText}}, 0, true, 0,
         "<div class=\"w\" style=\"max-height:16px\">" + WideToUtf8(longText) + "</div>"},
        {"a line break wraps", {{0, longText + u"\n2"}}, 0, false, 0,
         "<div class=\"w\" style=\"max-height:16px\">" + WideToUtf8(longText) + "\n2</div>"},
        {"numbers never run over", {{0, u"#"}}, 0, false, 0, "1234567"},
    };
    // All cases share one sheet, each on its own row, so texts placed for an earlier case never
    // sit beside a later one.
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const auto& [col, text] : c.Texts) {
            if (text == u"#")
                Cell(row, col).SetValue(TVariant::Double(1234567));
            else
                Text(row, col, text);
        }
        Cell(row, c.Col).SetHorizontalAlignment(c.Align);
        Cell(row, c.Col).SetWrapText(c.Wrap);
        // Touching column 4 creates an empty cell so every row reaches the same last column. The
        // text at row 99 keeps each case's row inside the used range.
        Cell(row, 4); // the used range reaches column 4 in every row
        Text(99, 4, u"end");
        const std::string page = PageOf(Sheet);
        const std::string td = CellOf(page, row, c.Col);
        const size_t open = td.find('>');
        // Six characters are dropped around the content: the ">" that opens it and the five of
        // "</td>".
        EXPECT_EQ(td.substr(open + 1, td.size() - open - 6), c.Expected) << td;
        // The td carries class v exactly when its text runs over neighbours inside an "o" box.
        EXPECT_EQ(td.find(" v\"") != std::string::npos, c.Expected.rfind("<div class=\"o\"", 0) == 0) << td;
        ++row;
    }
}

TEST(FullPageConversion, PagesLinkEachOtherByTheNamingRule)
{
    TScratchDir dir;
    TWorkbookBuilder book;
    book.Sheet(u"One").Label(0, 0, u"one");
    book.Sheet(u"Empty");
    book.Sheet(u"Th<r>ee & \"more\"").Label(1, 1, u"three");
    book.Sheet(u"Four").Label(0, 0, u"four");
    const std::string source = dir.File("a&b.xls");
    WriteWholeFile(source, book.FileBytes());
    const std::string out = dir.File("out") + "/";
    fs::create_directory(out);
    WriteWholeFile(out + "my page#0.htm", std::string("taken"));
    // The output name is the pattern for the first sheet. Later sheets insert a number before the
    // extension and skip names already taken, which is why my page#0.htm is written first.
    const TProgramResult run = Quillon({"--page=full", source, out + "my page#.htm"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // The empty sheet is given "my page#1.htm" and writes nothing, so the third sheet takes it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"my page#.htm", "my page#0.htm", "my page#1.htm", "my page#2.htm"}));
    EXPECT_EQ(FileText(out + "my page#0.htm"), "taken");
    // Hrefs are percent-encoded, with a space as %20 and # as %23. The empty sheet appears as a
    // span without a link, and sheet names are HTML-escaped.
    const std::string nav = "<li><a href=\"my%20page%23.htm\">One</a></li>\n"
                            "<li><span>Empty</span></li>\n"
                            "<li><a href=\"my%20page%231.htm\" aria-current=\"page\">Th&lt;r&gt;ee &amp; &quot;more&quot;</a></li>\n"
                            "<li><a href=\"my%20page%232.htm\">Four</a></li>\n";
    const std::string third = FileText(out + "my page#1.htm");
    EXPECT_NE(third.find(nav), std::string::npos) << third.substr(0, 3000);
    EXPECT_NE(third.find("<title>Th&lt;r&gt;ee &amp; &quot;more&quot; \xE2\x80\x93 a&amp;b.xls</title>"),
              std::string::npos);
    EXPECT_NE(FileText(out + "my page#2.htm").find("<a href=\"my%20page%232.htm\" aria-current=\"page\">Four</a>"),
              std::string::npos);

    // The limit on the output holds for the full page too.
    EXPECT_EQ(Quillon({"--page=full", "--max-output=1000", source, out + "limited.htm"}).ExitCode, 1);
    // A run that exceeds the limit exits with 1 and leaves no output file behind.
    EXPECT_FALSE(fs::exists(out + "limited.htm"));
}

TEST(FullPageConversion, TidyFindsNoErrors)
{
    if (!fs::exists("/usr/bin/tidy"))
        GTEST_SKIP() << "tidy is not installed";
    TScratchDir dir;
    TWorkbookBuilder book;
    // The font name holds a quote and angle brackets, so the check also covers font names escaped
    // into the style sheet.
    book.Font().Font(TFontSpec{240, 2, 10, 700, u"Times \"New\" <Roman>"});
    // Fifteen plain XF records come before the styled one, which has a wrapped centred layout,
    // four border styles and a solid fill.
    for (int i = 0; i < 15; ++i)
        book.XF();
    book.XF(TXFSpec{.Font = 1, .HAlign = 2, .Wrap = true, .BorderStyles = {2, 5, 6, 3}, .FillPattern = 1,
                    .PatternFore = 10});
    TSheetBuilder& sheet = book.Sheet(u"Main <&>");
    sheet.Label(0, 0, u"A long title that runs on", false, 15).Number(1, 1, 3.25, 16).Label(2, 0, u"x\ny");
    sheet.Record(BiffId::MergeCells, TBiffBody().U16(1).U16(3).U16(4).U16(0).U16(1));
    book.Sheet(u"Second").Number(0, 0, 1);
    const std::string source = dir.File("book.xls");
    WriteWholeFile(source, book.FileBytes());
    ASSERT_EQ(Quillon({"--page=full", source, dir.File("page.htm")}).ExitCode, 0);
    // The second sheet's page takes the name with 0 inserted, by the same naming rule as the
    // program's other pages.
    for (const char* name : {"page.htm", "page0.htm"}) {
        // Exit status 1 means warnings only (tidy does not know aria-current yet).
        const TProgramResult tidy = RunProgram("/usr/bin/tidy", {"-errors", "-q", dir.File(name)});
        EXPECT_LE(tidy.ExitCode, 1) << name << "\n" << tidy.Err;
        EXPECT_EQ(tidy.Err.find("Error:"), std::string::npos) << name << "\n" << tidy.Err;
    }
}

} // namespace

// What a cell shows on the full page: every section of its number format
// with its colour, condition, fill and paddings; numbers too wide for their
// column; and rich text runs, each in its own font.
TEST(FullPageDisplay, CellsShowTheirFormatsColoursFillsAndRuns)
{
    TWorkbookBuilder book;
    book.Font().Font().Font().Font().Font({.Weight = 700}); // index 4 is never used: the bold font is 5
    book.Format(164, u"#,##0;[Red](#,##0)")
        .Format(165, u"[Blue][>=100]\"big \"0;\"small \"0")
        .Format(166, u"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)")
        .Format(167, u"0*.")
        .Format(168, u"#,##0");
    book.XF().XF({.FormatCode = 164}).XF({.FormatCode = 165}).XF({.FormatCode = 166}).XF({.FormatCode = 167})
        .XF({.FormatCode = 168});
    TBiffBody sst;
    const std::u16string rich = u"bold plain";
    sst.U32(1).U32(1).U16(uint16_t(rich.size())).U8(0x08).U16(2).Chars(rich, false).U16(0).U16(5).U16(4).U16(0);
    book.Record(BiffId::Sst, sst);
    TSheetBuilder& sheet = book.Sheet(u"Formats");
    // Column 0 is made wide enough for the formatted values, while column 1 stays at the default
    // width and is too narrow for a 13-digit number.
    sheet.Record(BiffId::ColInfo, TBiffBody().U16(0).U16(0).U16(16 * 256).U16(0).U16(0).U16(0));
    sheet.Number(0, 0, -255924, 1).Number(1, 0, 150, 2).Number(2, 0, 50, 2).Number(3, 0, 0, 3).Number(4, 0, 7, 4);
    sheet.LabelSst(5, 0, 0);
    // Format 0 is General, which shortens the number into exponent form, while format 168 cannot
    // shorten it and shows # marks instead. The value 12 fits either way.
    sheet.Number(0, 1, 1234567890123, 0).Number(1, 1, 1234567890123, 5).Number(2, 1, 12, 5);
    auto file = OpenXlsBytes(book.FileBytes());
    const std::string page = PageOf(*file->Workbook().Sheets().Items(0));

    const struct {
        const char* Name;
        int Row, Col;
        std::string Pattern; // what the td holds after ">", up to "</td>"
    } cases[] = {
        {"a negative in red parentheses", 0, 0, R"(<span style="color:#FF0000">\(255,924\)</span>)"},
        {"a value that meets the condition, in blue", 1, 0, R"(<span style="color:#0000FF">big 150</span>)"},
        {"a value that does not meet it", 2, 0, "small 50"},
        {"an accounting zero as a dash, filled with spaces", 3, 0, " {5,} - "},
        {"a fill across the column", 4, 0, R"(7\.{10,30})"},
        {"General shows fewer digits where the column is narrow", 0, 1,
         R"((<span class="sq[0-9]+">)?1\.2[0-9]*E\+?12(</span>)?)"},
        {"another format shows # marks", 1, 1, "#+"},
        {"a number that fits stays", 2, 1, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string td = CellOf(page, c.Row, c.Col);
        const size_t open = td.find('>');
        const std::string shown = td.substr(open + 1, td.size() - open - 6);
        // regex_match needs the whole cell content to fit the pattern, so any extra markup around
        // a value fails the case.
        EXPECT_TRUE(std::regex_match(shown, std::regex(c.Pattern))) << shown;
    }
    const std::string td = CellOf(page, 5, 0);
    // Each rich text run sits in its own span: the first in the bold font, and " plain" in a span
    // whose style carries no bold weight.
    EXPECT_TRUE(std::regex_search(td, std::regex(R"(<span style="[^"]*font-weight: bold;[^"]*">bold</span>)"))) << td;
    EXPECT_TRUE(std::regex_search(td, std::regex(R"(<span style="[^"]*">\ plain</span>(</div>)?</td>)"))) << td;
    EXPECT_FALSE(std::regex_search(td, std::regex(R"(bold;[^"]*"> plain)"))) << td;
    // The short text fits its wide column: its markup does not count as its width.
    EXPECT_EQ(td.find("class=\"o\""), std::string::npos) << td;
}

// What a table cell cannot take goes on an inner box around the text:
// rotation, letters stacked upright and the cell font's super-/subscript.
TEST_F(FullPageTest, RotatedStackedAndRaisedTextsSitInAnInnerBox)
{
    Text(0, 0, u"up");
    Cell(0, 0).SetRotation(90);
    Text(0, 1, u"stack");
    Cell(0, 1).SetRotation(255);
    Cell(0, 2).SetValue(TVariant::Double(2));
    Cell(0, 2).SetFontScript(1);
    Text(0, 3, u"flat");
    const std::string page = PageOf(Sheet);
    const struct {
        int Col;
        std::string Expected;
    } cases[] = {
        {0, "<span style=\"display: inline-block; transform: rotate(-90deg);\">up</span></td>"},
        {1, "<span style=\"display: inline-block; writing-mode: vertical-rl; text-orientation: upright;\">stack</span></td>"},
        {2, "<span style=\"vertical-align: super; font-size: smaller;\">2</span></td>"},
        {3, "\">flat</td>"},
    };
    for (const auto& c : cases) {
        const std::string td = CellOf(page, 0, c.Col);
        EXPECT_NE(td.find(c.Expected), std::string::npos) << td;
    }
}
