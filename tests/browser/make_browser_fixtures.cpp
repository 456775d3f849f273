// Writes the workbooks the browser tests convert and render, one per
// behaviour group, into the directory named on the command line:
//   layout.xls   the grid: a number, a text that runs over its empty
//                neighbours up to a filled cell, a wrapped text, a hidden
//                column, a frozen first row over many rows, and a second sheet;
//   formats.xls  display texts: a red negative in parentheses, a colour chosen
//                by a condition, an accounting zero, a cell with a bold run;
//   links.xls    hyperlinks: a web address, a place in the workbook, and
//                hostile addresses (a javascript: one, one with a quote);
//   comments.xls a commented cell (NOTE with its OBJ and TXO).
//   pictures.xls a PNG placed from the top-left corner of B2 to the
//                bottom-right corner of D5, under a text in A1.
#include <cstdio>
#include <exception>
#include <string>

#include "fixtures/NoteRecords.h"
#include "fixtures/DrawingWriter.h"
#include "fixtures/TestFiles.h"
#include "fixtures/WorkbookBuilder.h"
#include "html/PngEncoder.h"

namespace {

constexpr uint16_t kWindow2Frozen = 0x0008, kWindow2Gridlines = 0x0002, kWindow2Headers = 0x0004,
                   kWindow2Zeros = 0x0010, kWindow2DefaultColour = 0x0020, kWindow2Outline = 0x0080,
                   kWindow2FrozenNoSplit = 0x0100, kWindow2Selected = 0x0200, kWindow2Active = 0x0400;
constexpr uint16_t kPane = 0x0041, kHLink = 0x01B8;

TBiffBody ColInfo(uint16_t first, uint16_t last, uint16_t width256, bool hidden)
{
    return TBiffBody().U16(first).U16(last).U16(width256).U16(0).U16(hidden ? 1 : 0).U16(0);
}

// WINDOW2 of a worksheet as Excel writes it, frozen or not.
TBiffBody Window2(bool frozen)
{
    uint16_t options = kWindow2Gridlines | kWindow2Headers | kWindow2Zeros | kWindow2DefaultColour |
                       kWindow2Outline | kWindow2Selected | kWindow2Active;
    if (frozen) options |= kWindow2Frozen | kWindow2FrozenNoSplit;
    return TBiffBody().U16(options).U16(0).U16(0).U32(64).U16(0).U16(0).U32(0);
}

// PANE of a sheet frozen above `rows` and left of `cols`.
TBiffBody FrozenPane(uint16_t rows, uint16_t cols)
{
    const uint8_t activePane = rows && cols ? 0 : rows ? 2 : 1;
    return TBiffBody().U16(cols).U16(rows).U16(rows).U16(cols).U8(activePane).U8(0);
}

// A ROW record of a row of its own height (twips), cells from column 0 to lastCol.
TBiffBody RowWithHeight(uint16_t row, uint16_t lastCol, uint16_t twips)
{
    constexpr uint16_t kCustomHeight = 0x0040;
    return TBiffBody().U16(row).U16(0).U16(lastCol).U16(twips).U16(0).U16(0).U16(kCustomHeight).U16(0);
}

void Save(const std::string& dir, const std::string& name, const TWorkbookBuilder& book)
{
    WriteWholeFile(dir + "/" + name, book.FileBytes());
}

// Sheet "Layout": the grid's behaviours, in columns of ten characters.
//   row 1 (frozen): A 1234.5 | B "Straße ¥" | D 7 | E "left" | F "hidden" (column hidden) | G "after"
//   row 2 (frozen): A a long text on one line, B and C empty, D "stop"
//   row 3: A a long text in a wrapping cell, the row eight lines high
//   row 4: A another long text on one line, B to D empty, E "end"
//   rows 5-200: A the row number, so that the page scrolls
//   row 6: B a long text in a wrapping cell, the row of the usual height
//   row 7: G (the last column) a long text, which runs on beyond the table
void WriteLayout(const std::string& dir)
{
    TWorkbookBuilder book;
    book.Font().Font().Font().Font();
    book.XF().XF({.Wrap = true, .VAlign = 0});
    TSheetBuilder& layout = book.Sheet(u"Layout");
    layout.Record(BiffId::ColInfo, ColInfo(0, 6, 10 * 256, false))
        .Record(BiffId::ColInfo, ColInfo(5, 5, 10 * 256, true));
    layout.Number(0, 0, 1234.5)
        .Label(0, 1, u"Stra\u00DFe \u00A5")
        .Number(0, 3, 7)
        .Label(0, 4, u"left")
        .Label(0, 5, u"hidden")
        .Label(0, 6, u"after");
    layout.Label(1, 0, u"Quarterly report of the northern region and beyond").Label(1, 3, u"stop");
    layout.Label(2, 0, u"This text wraps inside its own narrow column over several lines", false, 1)
        .Record(BiffId::Row, RowWithHeight(2, 7, 8 * 255)); // eight lines, room for the whole text
    layout.Label(3, 0, u"Another long text that runs over three empty neighbours up to E").Label(3, 4, u"end");
    for (uint16_t row = 4; row < 200; ++row) layout.Number(row, 0, row + 1);
    layout.Label(5, 1, u"A wrapped text in a row of the usual height shows what fits and no more", false, 1);
    layout.Label(6, 6, u"A text in the last column runs on beyond the table's edge");
    layout.Record(BiffId::Window2, Window2(true)).Record(kPane, FrozenPane(2, 0));
    TSheetBuilder& second = book.Sheet(u"Second");
    second.Label(0, 0, u"second sheet").Record(BiffId::Window2, Window2(false));
    Save(dir, "layout.xls", book);
}

// An SST whose one string has formatting runs: (first character, font) pairs.
TBiffBody RichSst(const std::u16string& text, const std::vector<std::pair<uint16_t, uint16_t>>& runs)
{
    TBiffBody body;
    body.U32(1).U32(1).U16(uint16_t(text.size())).U8(0x08).U16(uint16_t(runs.size())).Chars(text, false);
    for (const auto& [first, font] : runs) body.U16(first).U16(font);
    return body;
}

// Sheet "Formats", one display rule per row:
//   A1 -255924 under #,##0;[Red](#,##0)             -> red "(255,924)"
//   A2 150 and A3 50 under a [>=100] condition in blue -> blue "big 150", "small 50"
//   A4 0 under an accounting format                 -> "-"
//   A5 "bold plain" whose first word is a bold run
//   B1 31 March 2024 under dd.mm.yyyy in a column of the default width (64 px),
//      which a spreadsheet fits and a browser draws 66.7 px wide
//   A7 "ab" in fill alignment                       -> "abab..." across the column
//   B8 "across" centred across selection, C8 and D8 empty with that alignment (and a bottom line)
//   C10:D11 merged, C10 "merged" without borders, D10 with a medium top and right border
void WriteFormats(const std::string& dir)
{
    TWorkbookBuilder book;
    book.Font().Font().Font().Font().Font({.Weight = 700}); // index 4 is never used: the bold font is 5
    book.Format(164, u"#,##0;[Red](#,##0)")
        .Format(165, u"[Blue][>=100]\"big \"0;\"small \"0")
        .Format(166, u"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)")
        .Format(167, u"dd.mm.yyyy");
    book.XF().XF({.FormatCode = 164}).XF({.FormatCode = 165}).XF({.FormatCode = 166}).XF({.FormatCode = 167});
    book.XF({.HAlign = 4}).XF({.HAlign = 6}).XF({.BorderStyles = {0, 2, 2, 0}}); // 5 fill, 6 across, 7 medium
    // 8 across with a bottom line: the reader keeps no empty cell whose XF sets an alignment only
    book.XF({.HAlign = 6, .BorderStyles = {0, 0, 0, 1}});
    book.Record(BiffId::Sst, RichSst(u"bold plain", {{0, 5}, {4, 0}}));
    TSheetBuilder& sheet = book.Sheet(u"Formats");
    sheet.Record(BiffId::ColInfo, ColInfo(0, 0, 16 * 256, false));
    sheet.Number(0, 0, -255924, 1).Number(1, 0, 150, 2).Number(2, 0, 50, 2).Number(3, 0, 0, 3).LabelSst(4, 0, 0);
    sheet.Number(0, 1, 45382, 4);
    sheet.Label(6, 0, u"ab", false, 5);
    sheet.Label(7, 1, u"across", false, 6).Blank(7, 2, 8).Blank(7, 3, 8);
    sheet.Label(9, 2, u"merged").Blank(9, 3, 7);
    sheet.Record(BiffId::MergeCells, TBiffBody().U16(1).U16(9).U16(10).U16(2).U16(3));
    sheet.Record(BiffId::Window2, Window2(false));
    Save(dir, "formats.xls", book);
}

// A hyperlink record over one cell: the standard link object with an URL
// moniker, or only a location inside the workbook.
TBiffBody HLink(uint16_t row, uint16_t col, const std::u16string& url, const std::u16string& location)
{
    static const std::vector<uint8_t> stdLink {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                               0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
    static const std::vector<uint8_t> urlMoniker {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                                  0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
    constexpr uint32_t kHasMoniker = 0x01, kIsAbsolute = 0x02, kHasLocation = 0x08;
    const auto hyperlinkString = [](TBiffBody& body, const std::u16string& text) {
        body.U32(uint32_t(text.size() + 1)).Chars(text, true).U16(0);
    };
    TBiffBody body;
    body.U16(row).U16(row).U16(col).U16(col).Bytes(stdLink).U32(2);
    body.U32((url.empty() ? 0 : kHasMoniker | kIsAbsolute) | (location.empty() ? 0 : kHasLocation));
    if (!url.empty()) body.Bytes(urlMoniker).U32(uint32_t(2 * (url.size() + 1))).Chars(url, true).U16(0);
    if (!location.empty()) hyperlinkString(body, location);
    return body;
}

// Sheet "Links": A1 a web address, A2 a cell of sheet "Target", A3 a
// javascript: address, A4 an address with a quote that would close the
// attribute and add an event handler; each cell's text names its link.
void WriteLinks(const std::string& dir)
{
    TWorkbookBuilder book;
    book.Font().Font().Font().Font();
    book.XF();
    TSheetBuilder& sheet = book.Sheet(u"Links");
    sheet.Record(BiffId::ColInfo, ColInfo(0, 0, 20 * 256, false));
    sheet.Label(0, 0, u"web link").Label(1, 0, u"inner link").Label(2, 0, u"script link").Label(3, 0, u"quote link");
    sheet.Record(BiffId::Window2, Window2(false));
    sheet.Record(kHLink, HLink(0, 0, u"https://example.org/quillon?a=1&b=2", u""))
        .Record(kHLink, HLink(1, 0, u"", u"Target!B5"))
        .Record(kHLink, HLink(2, 0, u"javascript:window.__quillonHacked=1", u""))
        .Record(kHLink, HLink(3, 0, u"https://example.org/\" onmouseover=\"window.__quillonHacked=1", u""));
    TSheetBuilder& target = book.Sheet(u"Target");
    target.Label(4, 1, u"link target").Record(BiffId::Window2, Window2(false));
    Save(dir, "links.xls", book);
}

// A cell "commented" whose comment shows only on hover or focus.
void WriteComments(const std::string& dir)
{
    TWorkbookBuilder book;
    book.Font().Font().Font().Font();
    book.XF();
    TSheetBuilder& sheet = book.Sheet(u"Notes");
    sheet.Record(BiffId::ColInfo, ColInfo(1, 1, 16 * 256, false));
    sheet.Label(1, 1, u"commented").Label(6, 4, u"further down");
    sheet.Record(BiffId::Window2, Window2(false));
    sheet.Record(BiffId::Obj, ObjBody(0x19, 1))
        .Record(BiffId::Txo, TxoBody(u"A note on this cell", false))
        .Record(BiffId::Note, NoteBody(1, 1, 1, u"Anna"));
    Save(dir, "comments.xls", book);
}

void WritePictures(const std::string& dir)
{
    TWorkbookBuilder book;
    book.Font().Font().Font().Font();
    book.XF();
    std::string rgb;
    for (int i = 0; i < 40 * 20; ++i)
        rgb += std::string(i % 2 ? "\x20\x60\xC0" : "\xF0\xA0\x20", 3);
    AddPictureStore(book, {{.Format = TPictureFormat::Png, .Bytes = EncodePng(40, 20, rgb)}});
    TSheetBuilder& sheet = book.Sheet(u"Pictures");
    sheet.Label(0, 0, u"pictures");
    PlacePictures(sheet, {{.Pib = 1, .Anchor = {1, 0, 1, 0, 4, 0, 5, 0}}});
    sheet.Record(BiffId::Window2, Window2(false));
    Save(dir, "pictures.xls", book);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_browser_fixtures DIRECTORY\n");
        return 2;
    }
    try {
        const std::string dir = argv[1];
        WriteLayout(dir);
        WriteFormats(dir);
        WriteLinks(dir);
        WriteComments(dir);
        WritePictures(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_browser_fixtures: %s\n", e.what());
        return 1;
    }
    return 0;
}
