// Hyperlinks, comments, drawing objects and rich-text runs: what the reader
// keeps of them in the sheet's notes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/NoteRecords.h"
#include "fixtures/OlderBiff.h"
#include "fixtures/WorkbookBuilder.h"
#include "model/Workbook.h"
#include "platform/CodePage.h"
#include "reading/HyperlinkRecord.h"

namespace {

// Dereferences the first sheet without a check, so callers must read a workbook that has at least
// one sheet.
const TSheet& FirstSheet(const TXLSFile& file) { return *file.Workbook().Sheets().Items(0); }

// Gives a cell's text as UTF-16 whether it was stored wide or 8-bit, the latter through
// AnsiToWide; the cell must exist, since FindCell's result is dereferenced unchecked.
std::u16string TextAt(const TSheet& sheet, int row, int col)
{
    const TVariant& value = sheet.Cells().FindCell(row, col)->Value();
    return value.IsWide() ? value.AsWide() : AnsiToWide(value.AsString());
}

// Builds one sheet "S" whose A1 holds the number 1, appends the given records after that cell in
// the order given, and reads the bytes back. Several tests depend on that order, such as a TXO
// following its OBJ.
std::unique_ptr<TXLSFile> BookWithSheetRecords(const std::vector<std::pair<uint16_t, TBiffBody>>& records)
{
    TWorkbookBuilder book;
    book.Font().XF();
    TSheetBuilder& sheet = book.Sheet(u"S");
    sheet.Number(0, 0, 1);
    for (const auto& [id, body] : records)
        sheet.Record(id, body);
    return OpenXlsBytes(book.FileBytes());
}

// One row of the hyperlink table: Spec is what HyperlinkBody writes, Kind, Address and Location
// are what the reader must give back, and Name labels failures through SCOPED_TRACE.
struct TLinkCase {
    const char* Name;
    TLinkSpec Spec;
    THyperlink::TKind Kind;
    std::u16string Address, Location;
};

} // namespace

// Each case gets a fresh workbook with one HLINK over B2 and a tooltip for the same range. File
// monikers come back as file URLs, or as relative paths with backslashes turned to slashes. A
// string moniker is judged by its text, and a location alone leaves the address empty.
TEST(ReaderNotes, HyperlinkKinds)
{
    using K = THyperlink::TKind;
    // The fields are first row, last row, first column and last column, zero-based, as the range
    // test below shows, so 1,1,1,1 is B2 alone.
    const TRef8 b2 {1, 1, 1, 1};
    // ParentSteps 2 puts two "../" before the path, giving "../../docs/report.xls". The display
    // name is not among the checked values, and the javascript URL is expected back unchanged.
    const std::vector<TLinkCase> cases = {
        {"http", {.Range = b2, .Form = TLinkForm::UrlMoniker, .Target = u"http://example.com/a?b=1&c=\"2\""}, K::Url,
         u"http://example.com/a?b=1&c=\"2\"", u""},
        {"https with display name", {.Range = b2, .Form = TLinkForm::UrlMoniker, .Target = u"https://example.org/", .Location = u"", .DisplayName = u"Shown"}, K::Url,
         u"https://example.org/", u""},
        {"mailto", {.Range = b2, .Form = TLinkForm::UrlMoniker, .Target = u"mailto:anna@example.com"}, K::Url, u"mailto:anna@example.com", u""},
        {"ftp", {.Range = b2, .Form = TLinkForm::UrlMoniker, .Target = u"ftp://files.example.com/x.zip"}, K::Url,
         u"ftp://files.example.com/x.zip", u""},
        {"relative file", {.Range = b2, .Form = TLinkForm::FileMoniker, .Target = u"docs\\report.xls", .Location = u"", .DisplayName = u"", .ParentSteps = 2}, K::File,
         u"../../docs/report.xls", u""},
        {"absolute file", {.Range = b2, .Form = TLinkForm::FileMoniker, .Target = u"C:\\data\\x.xls"}, K::File, u"file:///C:/data/x.xls", u""},
        {"UNC path saved as string", {.Range = b2, .Form = TLinkForm::MonikerString, .Target = u"\\\\server\\share\\f.xls"}, K::File,
         u"file://server/share/f.xls", u""},
        {"URL saved as string", {.Range = b2, .Form = TLinkForm::MonikerString, .Target = u"http://example.com/"}, K::Url,
         u"http://example.com/", u""},
        {"location", {.Range = b2, .Form = TLinkForm::LocationOnly, .Target = u"", .Location = u"Sheet2!B5"}, K::Location, u"", u"Sheet2!B5"},
        {"defined name", {.Range = b2, .Form = TLinkForm::LocationOnly, .Target = u"", .Location = u"Totals"}, K::Location, u"", u"Totals"},
        {"URL and location", {.Range = b2, .Form = TLinkForm::UrlMoniker, .Target = u"http://example.com/p", .Location = u"part"}, K::Url,
         u"http://example.com/p", u"part"},
        {"script URL kept as read", {.Range = b2, .Form = TLinkForm::UrlMoniker, .Target = u"javascript:alert(1)"}, K::Url,
         u"javascript:alert(1)", u""},
    };
    for (const TLinkCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The tooltip record follows the link and names the same range.
        auto file = BookWithSheetRecords({{BiffId::HLink, HyperlinkBody(c.Spec)},
                                          {BiffId::HLinkTooltip, HyperlinkTooltipBody(b2, u"Tip")}});
        const auto& links = FirstSheet(*file).Notes().Hyperlinks();
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0].Kind, c.Kind);
        EXPECT_EQ(links[0].Address, c.Address);
        EXPECT_EQ(links[0].Location, c.Location);
        EXPECT_EQ(links[0].Tooltip, u"Tip");
        // Compared by address: LinkAt points into the Hyperlinks vector rather than returning a
        // copy.
        EXPECT_EQ(FirstSheet(*file).Notes().LinkAt(1, 1), &links[0]);
        // A1 holds the sheet's number cell but lies outside B2, so it has no link.
        EXPECT_EQ(FirstSheet(*file).Notes().LinkAt(0, 0), nullptr);
    }
}

// Two links overlap at row 5, column 2, and a tooltip names a range that no link has.
TEST(ReaderNotes, LinkCoversItsRangeAndLaterLinksWin)
{
    auto file = BookWithSheetRecords({
        {BiffId::HLink, HyperlinkBody({.Range = {4, 5, 0, 2}, .Form = TLinkForm::UrlMoniker, .Target = u"http://a.example/"})},
        {BiffId::HLink, HyperlinkBody({.Range = {5, 5, 2, 2}, .Form = TLinkForm::UrlMoniker, .Target = u"http://b.example/"})},
        {BiffId::HLinkTooltip, HyperlinkTooltipBody({9, 9, 9, 9}, u"matches no link")},
    });
    const TSheetNotes& notes = FirstSheet(*file).Notes();
    // The unmatched tooltip adds no link of its own.
    ASSERT_EQ(notes.Hyperlinks().size(), 2u);
    // The first link spans rows 4-5 and columns 0-2. The probe at (5,2) lies in both and must
    // resolve to the second, read later, while the other three lie in the first only.
    for (const auto& [row, col, address] : std::vector<std::tuple<int, int, std::u16string>>{
             {4, 0, u"http://a.example/"}, {5, 1, u"http://a.example/"}, {4, 2, u"http://a.example/"},
             {5, 2, u"http://b.example/"}}) {
        const THyperlink* link = notes.LinkAt(row, col);
        ASSERT_NE(link, nullptr) << row << "," << col;
        EXPECT_EQ(link->Address, address);
        // The tooltip for J10 attaches to neither link.
        EXPECT_TRUE(link->Tooltip.empty());
    }
    // Row 6 is one past the first link's last row, and column 3 is one past its last column.
    EXPECT_EQ(notes.LinkAt(6, 0), nullptr);
    EXPECT_EQ(notes.LinkAt(4, 3), nullptr);
}

// Every cut of a link's body, and lengths that claim more than it holds, are
// refused without reading past it.
TEST(ReaderNotes, DamagedHyperlinksAreRefused)
{
    // The two bodies cover the optional parts: a URL with a location and a display name, and a
    // relative file moniker with one parent step.
    for (const TLinkSpec& spec : {TLinkSpec {.Range = {0, 0, 0, 0}, .Form = TLinkForm::UrlMoniker, .Target = u"http://x.example/", .Location = u"loc", .DisplayName = u"d"},
                                  TLinkSpec {.Range = {0, 0, 0, 0}, .Form = TLinkForm::FileMoniker, .Target = u"a\\b.xls", .Location = u"", .DisplayName = u"", .ParentSteps = 1}}) {
        const std::vector<uint8_t> body = HyperlinkBody(spec).Joined();
        THyperlink link;
        // The whole body must read first, so any refusal below can only come from the cut.
        ASSERT_TRUE(ReadHyperlinkRecord(body.data(), body.size(), link));
        // Sizes run from 0 to one short of the body, so every prefix is tried, the empty one
        // included.
        for (size_t size = 0; size < body.size(); ++size) {
            const std::vector<uint8_t> cut(body.begin(), body.begin() + long(size));
            // The cut copy lives on the heap at its exact size, so a read past it shows under the sanitizers.
            const bool read = ReadHyperlinkRecord(cut.data(), cut.size(), link);
            // A prefix that is accepted must still have yielded an address or a location, never an
            // empty link.
            if (read) {
                EXPECT_FALSE(link.Address.empty() && link.Location.empty());
            }
        }
    }
    // A one-character string moniker whose count is set below to 0xFFFFFFFF, far more than the
    // body holds.
    std::vector<uint8_t> huge = HyperlinkBody({.Range = {0, 0, 0, 0}, .Form = TLinkForm::MonikerString, .Target = u"x"}).Joined();
    huge[8 + 16 + 8] = 0xFF; // the string's count, just after the flags
    huge[8 + 16 + 9] = 0xFF;
    huge[8 + 16 + 10] = 0xFF;
    huge[8 + 16 + 11] = 0xFF;
    THyperlink link;
    // The reader must refuse the claimed count rather than read or allocate for it.
    EXPECT_FALSE(ReadHyperlinkRecord(huge.data(), huge.size(), link));
    // Last column 300 is past 255, the highest column index of a BIFF8 sheet; the rest of the body
    // is whole.
    std::vector<uint8_t> wide = HyperlinkBody({.Range = {0, 0, 0, 300}, .Form = TLinkForm::UrlMoniker, .Target = u"http://x/"}).Joined();
    EXPECT_FALSE(ReadHyperlinkRecord(wide.data(), wide.size(), link)); // a column past IV
}

// Six OBJ records with ids 1 to 6, two of them followed by a TXO. Each NOTE names its object by
// its third argument: Anna's note uses object 1, Bo's uses object 6, and the last names 99, which
// no OBJ has.
TEST(ReaderNotes, CommentsAndObjectsBiff8)
{
    // The second text is split over two CONTINUE records, the second piece in UTF-16.
    TBiffBody split;
    // The length field 9 counts the characters of both pieces: 5 for "Zwei " and 4 for "Über".
    split.U16(0x0212).U16(0).Zeros(6).U16(9).U16(16).U32(0);
    // The reader must switch from 8-bit to UTF-16 at the record boundary and join the two pieces.
    split.Continue().U8(0).Chars(u"Zwei ", false).ContinueString(true).Chars(u"\u00DCber", true);
    split.Continue().U16(0).U16(0).U32(0).U16(9).U16(0).U32(0);
    auto file = BookWithSheetRecords({
        {BiffId::Obj, ObjBody(0x19, 1)},
        {BiffId::Txo, TxoBody(u"First note\nline two", false)},
        {BiffId::Obj, ObjBody(0x05, 2)}, // chart
        {BiffId::Obj, ObjBody(0x0B, 3)}, // check box
        {BiffId::Obj, ObjBody(0x07, 4)}, // button
        {BiffId::Obj, ObjBody(0x08, 5)}, // picture: neither
        {BiffId::Obj, ObjBody(0x19, 6)},
        {BiffId::Txo, split},
        {BiffId::Note, NoteBody(1, 1, 1, u"Anna")},
        {BiffId::Note, NoteBody(2, 3, 6, u"Bo")},
        {BiffId::Note, NoteBody(4, 4, 99, u"No text")}, // its object is missing
    });
    const TSheetNotes& notes = FirstSheet(*file).Notes();
    // The note whose object is missing is still kept, with its author and an empty text.
    ASSERT_EQ(notes.Comments.size(), 3u);
    EXPECT_EQ(notes.Comments[0].Row, 1);
    EXPECT_EQ(notes.Comments[0].Col, 1);
    EXPECT_EQ(notes.Comments[0].Author, u"Anna");
    EXPECT_EQ(notes.Comments[0].Text, u"First note\nline two");
    EXPECT_EQ(notes.Comments[1].Row, 2);
    EXPECT_EQ(notes.Comments[1].Col, 3);
    EXPECT_EQ(notes.Comments[1].Text, u"Zwei \u00DCber");
    EXPECT_EQ(notes.Comments[2].Author, u"No text");
    EXPECT_TRUE(notes.Comments[2].Text.empty());
    // One chart, while the check box and the button make up the two form controls.
    EXPECT_EQ(notes.Charts, 1u);
    EXPECT_EQ(notes.FormControls, 2u);
    // The cell after the comments' records is read as usual.
    EXPECT_EQ(FirstSheet(*file).Cells().Count(), 1);
}

// The TXO claims 50 characters, but its CONTINUE holds only the 9 of "only this"; a NUMBER record
// comes next, then the NOTE.
TEST(ReaderNotes, TextOfACommentCutShortEndsAtTheNextRecord)
{
    TBiffBody cut;
    cut.U16(0x0212).U16(0).Zeros(6).U16(50).U16(16).U32(0);
    cut.Continue().U8(0).Chars(u"only this", false);
    TWorkbookBuilder book;
    book.Font().XF();
    book.Sheet(u"S")
        .Record(BiffId::Obj, ObjBody(0x19, 1))
        .Record(BiffId::Txo, cut)
        .Number(3, 3, 7)
        .Record(BiffId::Note, NoteBody(0, 0, 1, u"A"));
    auto file = OpenXlsBytes(book.FileBytes());
    const TSheet& sheet = FirstSheet(*file);
    ASSERT_EQ(sheet.Notes().Comments.size(), 1u);
    // The text stops at the 9 characters present instead of taking in the NUMBER record that
    // follows.
    EXPECT_EQ(sheet.Notes().Comments[0].Text, u"only this");
    // The NUMBER after the short text still becomes the cell at D4.
    EXPECT_NE(sheet.Cells().FindCell(3, 3), nullptr);
}

// BIFF5 notes carry no author and spread long text over several NOTE records.
TEST(ReaderNotes, CommentsBiff5)
{
    TOlderSample sample;
    // The first record's count, 11, covers both pieces: 6 for "Hello " and 5 for "world". The
    // record with row 0xFFFF continues it, so three records give two comments.
    sample.SheetRecords = {
        {BiffId::Note, Note5Body(1, 2, 11, "Hello ")},
        {BiffId::Note, Note5Body(0xFFFF, 0, 5, "world")},
        {BiffId::Note, Note5Body(3, 0, 4, "\xC4rger")}, // longer than said: cut to its length
    };
    auto file = OpenXlsBytes(OlderSampleFile(sample));
    const auto& comments = FirstSheet(*file).Notes().Comments;
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_EQ(comments[0].Row, 1);
    EXPECT_EQ(comments[0].Col, 2);
    EXPECT_EQ(comments[0].Text, u"Hello world");
    EXPECT_TRUE(comments[0].Author.empty());
    // The count of 4 keeps only the first four of the five characters.
    EXPECT_EQ(comments[1].Text, u"\u00C4rge");
}

// Font index 1 is the bold one, added with weight 700.
TEST(ReaderNotes, RichTextRuns)
{
    TWorkbookBuilder book;
    book.Font().Font({.Weight = 700}).XF();
    // The first shared string has 15 characters, so the run at 99 lies past its end. A 12-byte
    // phonetic block follows its runs and must be skipped to reach the second string.
    book.Record(BiffId::Sst, RichSstBody(u"Bold then plain", {{0, 1}, {4, 0}, {99, 1}}, std::string(12, '\x7F'),
                                         u"after the phonetic block"));
    // A1 and A3 use shared string 0, A2 uses string 1, and A4 is an RSTRING with its own runs.
    book.Sheet(u"S")
        .LabelSst(0, 0, 0)
        .LabelSst(1, 0, 1)
        .LabelSst(2, 0, 0)
        .Record(BiffId::RString, RStringBody(3, 0, u"ab", {{1, 1}, {1, 0}}, true));
    auto file = OpenXlsBytes(book.FileBytes());
    const TSheet& sheet = FirstSheet(*file);
    const TTextRuns* runs = sheet.Notes().RunsAt(0, 0);
    ASSERT_NE(runs, nullptr);
    ASSERT_EQ(runs->size(), 2u); // the run past the text's end is dropped
    EXPECT_EQ((*runs)[0].FirstChar, 0);
    EXPECT_EQ((*runs)[0].FontIndex, 1);
    // The second run starts at 4, the space after "Bold".
    EXPECT_EQ((*runs)[1].FirstChar, 4);
    EXPECT_EQ(sheet.Notes().RunsAt(2, 0), runs); // one string, one list of runs
    // String 1 has no runs, so A2 gets none.
    EXPECT_EQ(sheet.Notes().RunsAt(1, 0), nullptr);
    // Reading A2's text proves that the phonetic block was skipped at its stated size.
    EXPECT_EQ(TextAt(sheet, 1, 0), u"after the phonetic block");
    // In "ab" both runs start at character 1, so only the first is kept.
    const TTextRuns* rstring = sheet.Notes().RunsAt(3, 0);
    ASSERT_NE(rstring, nullptr);
    ASSERT_EQ(rstring->size(), 1u); // the second run does not start after the first
    EXPECT_EQ(TextAt(sheet, 3, 0), u"ab");

    // The same kind of record in an older file: runs at 0 and 3 are both kept, and font index 5
    // comes back as written.
    TOlderSample sample;
    sample.SheetRecords = {{BiffId::RString, RStringBody(5, 1, u"Title", {{0, 5}, {3, 0}}, false)}};
    auto older = OpenXlsBytes(OlderSampleFile(sample));
    const TTextRuns* five = FirstSheet(*older).Notes().RunsAt(5, 1);
    ASSERT_NE(five, nullptr);
    ASSERT_EQ(five->size(), 2u);
    EXPECT_EQ((*five)[0].FontIndex, 5);
    EXPECT_EQ((*five)[1].FirstChar, 3);
}
