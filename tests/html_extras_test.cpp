// The pieces the full page shows beside the cells: where links lead, where
// pictures lie and what form they take.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "html/CommentMarkup.h"
#include "html/LinkTargets.h"
#include "html/PagePictures.h"
#include "model/SheetNotes.h"
#include "model/Workbook.h"

namespace {

// Each expected place is {sheet, row, col}, all zero-based, and it is compared only when both the
// case and the call report the location as found.
struct TPlaceCase {
    std::u16string Location;
    bool Found;
    TWorkbookPlace Place;
};

} // namespace

// A sheet prefix picks a sheet by its name, quoted when the name has spaces. A range yields its
// top-left cell with the dollar signs ignored, so $C$7:$D$9 gives row 6, column 2. A named range
// yields its first cell.
TEST(LinkTargets, LocationsInsideTheWorkbook)
{
    TWorkbook book(3);
    book.Sheets().Items(1)->SetName(u"Two words");
    TRange* named = book.Sheets().Items(2)->Ranges().Add();
    named->Add(9, 12, 3, 4);
    named->SetName("Totals");
    // Lower-case iv65536 is the last cell, column 255 and row 65535. IW is one column past IV, and
    // rows 0 and 65537 lie outside 1..65536, so those fail.
    const std::vector<TPlaceCase> cases = {
        {u"Sheet3!B5", true, {2, 4, 1}},
        {u"'Two words'!$C$7:$D$9", true, {1, 6, 2}},
        {u"AA100", true, {0, 99, 26}}, // the link's own sheet
        {u"iv65536", true, {0, 65535, 255}},
        {u"Totals", true, {2, 9, 3}},
        {u"Nowhere!A1", false, {}},
        {u"Sheet3!IW1", false, {}},
        {u"Sheet3!A0", false, {}},
        {u"Sheet3!A65537", false, {}},
        {u"Unknown", false, {}},
        {u"", false, {}},
    };
    for (const TPlaceCase& c : cases) {
        TWorkbookPlace place;
        // Sheet 0 is the link's own sheet, used when a location names no sheet, as AA100 does.
        const bool found = FindWorkbookPlace(book, 0, c.Location, place);
        EXPECT_EQ(found, c.Found) << std::string(c.Location.begin(), c.Location.end());
        if (found && c.Found) {
            EXPECT_EQ(place.Sheet, c.Place.Sheet);
            EXPECT_EQ(place.Row, c.Place.Row);
            EXPECT_EQ(place.Col, c.Place.Col);
        }
    }
}

TEST(LinkTargets, HrefsOnTheFullPage)
{
    TWorkbook book(3);
    // An empty page name means the current page, so the href is only the fragment. nullopt means
    // the sheet has no page, so links into it get an empty href.
    const auto pageOf = [](int sheet) -> std::optional<std::u16string> {
        if (sheet == 1)
            return std::nullopt; // a sheet without a page
        return sheet == 0 ? u"" : u"book1.htm";
    };
    THyperlink link;
    link.Kind = THyperlink::TKind::Location;
    link.Location = u"Sheet3!C4";
    // Sheet3 is index 2, written on book1.htm, and the fragment is the target cell's A1-style
    // name.
    EXPECT_EQ(FullPageLinkHref(link, book, 0, pageOf), u"book1.htm#C4");
    link.Location = u"B2";
    EXPECT_EQ(FullPageLinkHref(link, book, 0, pageOf), u"#B2");
    link.Location = u"Sheet2!A1";
    EXPECT_EQ(FullPageLinkHref(link, book, 0, pageOf), u"");
    link.Kind = THyperlink::TKind::Url;
    link.Address = u"https://example.com/";
    link.Location = u"top";
    // A URL gets its location appended after '#', while a javascript: address yields an empty
    // href.
    EXPECT_EQ(FullPageLinkHref(link, book, 0, pageOf), u"https://example.com/#top");
    link.Address = u"javascript:alert(1)";
    EXPECT_EQ(FullPageLinkHref(link, book, 0, pageOf), u"");
    // Zero-based row and column become the A1-style fragment: 65535, 255 is IV65536.
    EXPECT_EQ(CellFragment(0, 0), "A1");
    EXPECT_EQ(CellFragment(65535, 255), "IV65536");
}

// Columns 0..: 64, 100, 10, 64 ... pixels; rows 0..: 20, 17, 17 ... pixels.
TEST(PagePictures, BoxesFollowTheGrid)
{
    // By these cases, an anchor is: first column, offset in 1024ths of that column's width, first
    // row, offset in 256ths of that row's height, then the same four for the last corner.
    TPageGrid grid;
    grid.ColumnWidth = [](int col) { return col == 1 ? 100 : col == 2 ? 10 : 64; };
    grid.RowHeight = [](int row) { return row == 0 ? 20 : 17; };
    struct TCase {
        TPictureAnchor Anchor;
        TPageGrid Grid;
        TPictureBox Box;
    };
    TPageGrid shifted = grid;
    shifted.FirstCol = 1;
    shifted.FirstRow = 1;
    // Second case: left is column 0's 64 plus 512/1024 of 100, and top is 20 plus 128/256 of 17,
    // where 8.5 becomes 8. The box ends 16 (256/1024 of 64) into column 3 and at the top of row 3,
    // y 54, so its height is 54 - 28.
    const std::vector<TCase> cases = {
        {{0, 0, 0, 0, 1, 0, 1, 0}, grid, {0, 0, 64, 20}},
        {{1, 512, 1, 128, 3, 256, 3, 0}, grid, {64 + 50, 20 + 8, 50 + 10 + 16, 17 + 9 - 0}},
        {{0, 2048, 0, 1000, 0, 4000, 0, 999}, grid, {64, 20, 0, 0}}, // offsets past the cell count as whole
        {{0, 0, 0, 0, 2, 0, 2, 0}, shifted, {0, 0, 100, 17}},        // before the table's first column and row
        {{3, 0, 3, 0, 1, 0, 1, 0}, grid, {174, 54, 0, 0}},           // last corner before the first
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const TPictureBox box = PictureBoxOf(cases[i].Anchor, cases[i].Grid);
        EXPECT_EQ(box.Left, cases[i].Box.Left);
        EXPECT_EQ(box.Top, cases[i].Box.Top);
        EXPECT_EQ(box.Width, cases[i].Box.Width);
        EXPECT_EQ(box.Height, cases[i].Box.Height);
    }
}

TEST(PagePictures, FormsAndNames)
{
    struct TCase {
        TPicture Picture;
        bool HasBytes, Shown;
        std::string Extension;
    };
    const std::string dib = std::string("\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0", 16) + std::string(24, '\0') + std::string("abc\0", 4);
    // PNG and JPEG keep their bytes. A DIB is converted to PNG, and unreadable DIB bytes leave no
    // image but still a shown png entry. EMF and compressed WMF are not shown, and no format gives
    // no extension.
    const std::vector<TCase> cases = {
        {{.Format = TPictureFormat::Png, .Bytes = "png"}, true, true, "png"},
        {{.Format = TPictureFormat::Jpeg, .Bytes = "jpg"}, true, true, "jpg"},
        {{.Format = TPictureFormat::Dib, .Bytes = dib}, true, true, "png"},
        {{.Format = TPictureFormat::Dib, .Bytes = "bad"}, false, true, "png"},
        {{.Format = TPictureFormat::Emf, .Bytes = "emf"}, true, false, "emf"},
        {{.Format = TPictureFormat::Wmf, .Bytes = "wmf", .Compressed = true}, false, false, "wmf"},
        {{.Format = TPictureFormat::None, .Bytes = ""}, false, false, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const TPageImage image = PageImageOf(cases[i].Picture);
        EXPECT_EQ(!image.Bytes.empty(), cases[i].HasBytes);
        EXPECT_EQ(image.Shown, cases[i].Shown);
        EXPECT_EQ(image.Extension, cases[i].Extension);
    }
    EXPECT_EQ(PageImageOf({.Format = TPictureFormat::Dib, .Bytes = dib}).Bytes.substr(1, 3), "PNG");
    EXPECT_EQ(DataUrl("image/png", ""), "data:image/png;base64,");
    // Base64 pads to four characters, and the byte 0xFF encodes as /w, so bytes are taken as
    // unsigned.
    EXPECT_EQ(DataUrl("image/png", "f"), "data:image/png;base64,Zg==");
    EXPECT_EQ(DataUrl("image/png", "fo"), "data:image/png;base64,Zm8=");
    EXPECT_EQ(DataUrl("image/png", "foobar\xFF"), "data:image/png;base64,Zm9vYmFy/w==");
    EXPECT_EQ(PictureFolderOf("book"), "book_files");
    EXPECT_EQ(PictureFileName(7, "png"), "image007.png");
}

TEST(CommentMarkup, BoxAndListEscapeWhatTheyShow)
{
    // Row 1, column 27 is AB2. The box, called with true, writes ü as UTF-8 C3 BC, and the list,
    // called with false, writes it as the Windows-1252 byte FC. An empty author drops the bold
    // prefix.
    const TComment comment {1, 27, u"A&B", u"<script>x</script>\r\nzwei \u00FC"};
    EXPECT_EQ(CommentBoxMarkup(comment, true),
              "<span class=\"qn-box\" role=\"note\"><b>A&amp;B:</b> &lt;script&gt;x&lt;/script&gt;<br>zwei \xC3\xBC</span>");
    const std::string list = CommentListMarkup({comment, {0, 0, u"", u"t"}}, u"Comments", false);
    EXPECT_NE(list.find("<li><a href=\"#AB2\">AB2</a> <b>A&amp;B:</b> "), std::string::npos);
    EXPECT_NE(list.find("zwei \xFC</li>"), std::string::npos); // Windows-1252
    EXPECT_NE(list.find("<li><a href=\"#A1\">A1</a> t</li>"), std::string::npos);
    EXPECT_EQ(CommentListMarkup({}, u"Comments", true), "");
    EXPECT_NE(CommentStyleRules().find(".qn:focus-within>.qn-box"), std::string::npos);
}
