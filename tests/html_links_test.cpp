// Links on the classic page: which addresses become anchors, and how they
// are written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixtures/NoteRecords.h"
#include "fixtures/WorkbookBuilder.h"
#include "html/LinkAddress.h"
#include "html/XLSWriterHTML.h"
#include "model/Workbook.h"

namespace {

// Writes the sheet's used range with the classic writer, with the flag that PageOf in the writer
// tests names utf8 set to true. It returns the text from the first "<table" on, so searches skip
// the style sheet. If the sheet has no used range, the EXPECT fails. If no table is written, find
// gives npos and substr throws std::out_of_range.
std::string TableOf(TSheet& sheet)
{
    TRangeRect range;
    EXPECT_TRUE(sheet.GetUsedRange(range));
    std::ostringstream out;
    TXLSWriterHTML(&sheet, true).SaveToStream(out, range);
    const std::string page = out.str();
    return page.substr(page.find("<table"));
}

// Pairs one input address with the exact href that SafeLinkAddress must return for it.
struct TAddressCase {
    std::u16string Address;
    std::u16string Href; // empty: no link
};

} // namespace

TEST(LinkAddress, OnlyFollowableAddressesPass)
{
    // Passed on unchanged: http, https in any letter case, ftp, mailto, file and relative paths.
    // An accepted address loses its leading and trailing blanks and line breaks. Refused with an
    // empty result: javascript in mixed case, split by a tab or newline, or led by a control
    // character. Also refused: data, vbscript, about, an unknown scheme, an address holding
    // another control character, and an empty or all-blank address.
    const std::vector<TAddressCase> cases = {
        {u"http://example.com/a?b=1", u"http://example.com/a?b=1"},
        {u"HTTPS://example.com/", u"HTTPS://example.com/"},
        {u"ftp://example.com/f", u"ftp://example.com/f"},
        {u"mailto:a@example.com", u"mailto:a@example.com"},
        {u"file:///C:/data/x.xls", u"file:///C:/data/x.xls"},
        {u"../docs/report.xls", u"../docs/report.xls"},
        {u"report.xls", u"report.xls"},
        {u"dir/a:b.xls", u"dir/a:b.xls"}, // a colon after a slash is no scheme
        {u"  http://example.com/ \r\n", u"http://example.com/"},
        {u"javascript:alert(1)", u""},
        {u"JavaScript:alert(1)", u""},
        {u" \x01javascript:alert(1)", u""},
        {u"java\tscript:alert(1)", u""},
        {u"java\nscript:alert(1)", u""},
        {u"data:text/html,<script>alert(1)</script>", u""},
        {u"vbscript:msgbox(1)", u""},
        {u"about:blank", u""},
        {u"x-unknown:thing", u""},
        {u"http://a.\x01example/", u""}, // other control characters: not a real address
        {u"", u""},
        {u"   ", u""},
    };
    // A failing case prints its address narrowed one code unit to one char, which reads correctly
    // for these ASCII inputs.
    for (const TAddressCase& c : cases)
        EXPECT_EQ(SafeLinkAddress(c.Address), c.Href) << std::string(c.Address.begin(), c.Address.end());
}

TEST(LinkAddress, HrefOfASheetLink)
{
    THyperlink link;
    link.Address = u"http://example.com/p";
    link.Location = u"part";
    // Address and Location are joined with a '#' between them.
    EXPECT_EQ(LinkHref(link), u"http://example.com/p#part");
    link.Kind = THyperlink::TKind::Location;
    link.Address.clear();
    // A location with no address gives no href on this page.
    EXPECT_EQ(LinkHref(link), u"");
    // A data: address gives an empty href, with the Location still set.
    link.Address = u"data:x";
    EXPECT_EQ(LinkHref(link), u"");
}

// The links a workbook holds reach the classic page: the cells of a link's
// range get the anchor, escaped as an attribute; a refused address leaves
// the text plain.
TEST(ClassicPageLinks, ReadLinksBecomeSafeAnchors)
{
    TWorkbookBuilder book;
    book.Font().XF();
    // Each HLink Range reads first row, last row, first column, last column. So {1, 1, 0, 1}
    // covers both cells of row 2, and one record links "range a" and "range b".
    book.Sheet(u"S")
        .Label(0, 0, u"quote")
        .Label(0, 1, u"script")
        .Label(1, 0, u"range a")
        .Label(1, 1, u"range b")
        .Label(2, 0, u"file")
        .Label(2, 1, u"inside")
        .Record(BiffId::HLink, HyperlinkBody({.Range = {0, 0, 0, 0}, .Form = TLinkForm::UrlMoniker, .Target = u"http://x.example/?a=1&b=\"><b onclick=\"x"}))
        .Record(BiffId::HLink, HyperlinkBody({.Range = {0, 0, 1, 1}, .Form = TLinkForm::UrlMoniker, .Target = u"javascript:alert(1)"}))
        .Record(BiffId::HLink, HyperlinkBody({.Range = {1, 1, 0, 1}, .Form = TLinkForm::UrlMoniker, .Target = u"mailto:a@example.com"}))
        .Record(BiffId::HLink, HyperlinkBody({.Range = {2, 2, 0, 0}, .Form = TLinkForm::FileMoniker, .Target = u"docs\\r.xls", .Location = u"", .DisplayName = u"", .ParentSteps = 1}))
        .Record(BiffId::HLink, HyperlinkBody({.Range = {2, 2, 1, 1}, .Form = TLinkForm::LocationOnly, .Target = u"", .Location = u"Other!A1"}));
    auto file = OpenXlsBytes(book.FileBytes());
    const std::string table = TableOf(*file->Workbook().Sheets().Items(0));
    // The target's &, quotes and angle brackets become entities, so everything after the quote
    // stays inside the href value.
    EXPECT_NE(table.find("<a href=\"http://x.example/?a=1&amp;b=&quot;&gt;&lt;b onclick=&quot;x\">quote</a>"),
              std::string::npos);
    EXPECT_EQ(table.find("onclick=\"x"), std::string::npos);
    // A refused address leaves no trace in the table, not even as text.
    EXPECT_EQ(table.find("javascript"), std::string::npos);
    EXPECT_NE(table.find(">script</td>"), std::string::npos);
    EXPECT_NE(table.find("<a href=\"mailto:a@example.com\">range a</a>"), std::string::npos);
    EXPECT_NE(table.find("<a href=\"mailto:a@example.com\">range b</a>"), std::string::npos);
    // ParentSteps 1 puts one "../" before the target, and its backslash becomes a slash:
    // docs\r.xls gives ../docs/r.xls.
    EXPECT_NE(table.find("<a href=\"../docs/r.xls\">file</a>"), std::string::npos);
    EXPECT_NE(table.find(">inside</td>"), std::string::npos); // no page name to link to here
}

// A link set on a cell through the model passes the same filter.
TEST(ClassicPageLinks, CellLinkOfTheModelIsFiltered)
{
    TWorkbook book;
    TSheet& sheet = *book.Sheets().Items(0);
    // Neither cell is given a value. The refused cell still shows its address as plain text, as
    // the check below finds.
    sheet.Cells().GetCell(0, 0)->SetHyperlink(u"vbscript:run");
    sheet.Cells().GetCell(0, 1)->SetHyperlink(u"https://ok.example/");
    const std::string table = TableOf(sheet);
    EXPECT_EQ(table.find("href=\"vbscript"), std::string::npos);
    EXPECT_NE(table.find(">vbscript:run</td>"), std::string::npos); // its text stays, plain
    EXPECT_NE(table.find("<a href=\"https://ok.example/\">"), std::string::npos);
}
