// Links and comments on the full page.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fixtures/NoteRecords.h"
#include "fixtures/WorkbookBuilder.h"
#include "html/FullPageWriter.h"
#include "html/SaveAsHTML.h"
#include "model/Workbook.h"

namespace {

// PageRange picks the cells a full page covers, which can differ from the used range, as the
// comment-only sheet below shows. The writer then writes that range with the links it is given.
std::string FullPageOf(TSheet& sheet, const TPageLinks& links)
{
    TRangeRect range;
    EXPECT_TRUE(PageRange(sheet, TPageKind::Full, range));
    std::ostringstream out;
    TFullPageWriter(sheet, TPageKind::Full, links).SaveToStream(out, range);
    return out.str();
}

bool Has(const std::string& page, const std::string& part) { return page.find(part) != std::string::npos; }

} // namespace

TEST(FullPageExtras, LinksWithTooltipsAndPlacesInTheWorkbook)
{
    TWorkbookBuilder book;
    book.Font().XF();
    book.Sheet(u"One")
        .Label(0, 0, u"web")
        .Label(0, 1, u"hostile")
        .Label(0, 2, u"script")
        .Label(1, 0, u"there")
        .Label(1, 1, u"here")
        .Record(BiffId::HLink, HyperlinkBody({.Range = {0, 0, 0, 0}, .Form = TLinkForm::UrlMoniker,
                                              .Target = u"https://example.com/a?b=1&c=2"}))
        .Record(BiffId::HLinkTooltip, HyperlinkTooltipBody({0, 0, 0, 0}, u"Say \"hi\" <now>"))
        .Record(BiffId::HLink, HyperlinkBody({.Range = {0, 0, 1, 1}, .Form = TLinkForm::UrlMoniker,
                                              .Target = u"http://x/\"onmouseover=\"alert(1)"}))
        .Record(BiffId::HLink, HyperlinkBody({.Range = {0, 0, 2, 2}, .Form = TLinkForm::UrlMoniker,
                                              .Target = u"javascript:alert(1)"}))
        .Record(BiffId::HLink, HyperlinkBody({.Range = {1, 1, 0, 0}, .Form = TLinkForm::LocationOnly,
                                              .Location = u"Two!B5"}))
        .Record(BiffId::HLink, HyperlinkBody({.Range = {1, 1, 1, 1}, .Form = TLinkForm::LocationOnly,
                                              .Location = u"A1"}));
    book.Sheet(u"Two").Label(4, 1, u"target");
    auto file = OpenXlsBytes(book.FileBytes());
    TWorkbook& workbook = file->Workbook();
    // The second list names each sheet's page by index, so a link into sheet Two points at book
    // 0.htm, with the space percent-encoded as %20.
    const TPageLinks links {"book.xls", {"book.htm", "book 0.htm"}};
    const std::string one = FullPageOf(*workbook.Sheets().Items(0), links);
    // The ampersand in the URL and the quotes and angle brackets in the tooltip become entities.
    // The tooltip record for the same cell becomes the title.
    EXPECT_TRUE(Has(one, "<a href=\"https://example.com/a?b=1&amp;c=2\" title=\"Say &quot;hi&quot; &lt;now&gt;\">web</a>"));
    // The quote in this target is written as &quot;, so the href holds the whole target.
    EXPECT_TRUE(Has(one, "<a href=\"http://x/&quot;onmouseover=&quot;alert(1)\">hostile</a>"));
    // A javascript: target leaves no link at all, and its cell text is written plain.
    EXPECT_FALSE(Has(one, "javascript"));
    EXPECT_TRUE(Has(one, ">script</td>"));
    EXPECT_TRUE(Has(one, "<a href=\"book%200.htm#B5\">there</a>"));
    EXPECT_TRUE(Has(one, "<a href=\"#A1\">here</a>"));
    // Cells get an id of their A1-style name, which is what the #A1 and #B5 fragments point at.
    // Rows and cells carry their zero-based row and column in data-r and data-c, with B5 being row
    // 4, column 1.
    EXPECT_TRUE(Has(one, " id=\"A1\""));
    const std::string two = FullPageOf(*workbook.Sheets().Items(1), links);
    EXPECT_TRUE(Has(two, "<tr data-r=\"4\">"));
    EXPECT_TRUE(Has(two, " data-c=\"1\" id=\"B5\""));
}

TEST(FullPageExtras, CommentsAreMarkedShownAndListed)
{
    TWorkbookBuilder book;
    book.Font().XF();
    book.Sheet(u"S")
        .Label(0, 0, u"a")
        .Record(BiffId::Obj, ObjBody(0x19, 1))
        .Record(BiffId::Txo, TxoBody(u"check <this>", false))
        .Record(BiffId::Note, NoteBody(0, 0, 1, u"Anna"));
    book.Sheet(u"Only a comment")
        .Record(BiffId::Obj, ObjBody(0x19, 1))
        .Record(BiffId::Txo, TxoBody(u"lonely", false))
        .Record(BiffId::Note, NoteBody(3, 2, 1, u"Bo"));
    auto file = OpenXlsBytes(book.FileBytes());
    TSheet& sheet = *file->Workbook().Sheets().Items(0);
    const std::string page = FullPageOf(sheet, {});
    // A cell with a note gets the qn class and tabindex 0, so it can take keyboard focus. Its box
    // is written inside the cell after the text, with the note's text escaped.
    EXPECT_TRUE(Has(page, " qn\" data-c=\"0\" tabindex=\"0\" id=\"A1\">a<span class=\"qn-box\" role=\"note\">"
                          "<b>Anna:</b> check &lt;this&gt;</span></td>"));
    EXPECT_TRUE(Has(page, ".qn:hover>.qn-box"));
    EXPECT_TRUE(Has(page, "<section class=\"qn-list\">"));
    EXPECT_TRUE(Has(page, "<li><a href=\"#A1\">A1</a> <b>Anna:</b> check &lt;this&gt;</li>"));

    TSheet& lonely = *file->Workbook().Sheets().Items(1);
    TRangeRect range;
    // A sheet holding only a note has no classic page, but its full page covers just the note's
    // cell, row 3, column 2.
    EXPECT_FALSE(PageRange(lonely, TPageKind::Classic, range));
    ASSERT_TRUE(PageRange(lonely, TPageKind::Full, range));
    EXPECT_EQ(range, (TRangeRect {3, 3, 2, 2}));
    EXPECT_TRUE(Has(FullPageOf(lonely, {}), "<b>Bo:</b> lonely</span>"));
}
