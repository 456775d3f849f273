// The full page of one worksheet: an HTML5 document in UTF-8 that lays the
// sheet out as the workbook shows it, with a bar of links to the pages of
// the other sheets; or, as a fragment, the same bar, style sheet and table
// without the document around them, to include in a site.
//
// What the markup means (for style sheets and tests that look at a page):
//   div.quillon-sheet      holds everything; every style rule is scoped under it
//   nav.quillon-nav        the sheets in workbook order: a[href] for a sheet with a page,
//                          span for one without; the current sheet carries aria-current="page"
//   table.quillon-grid     the grid; class "g" when the sheet shows gridlines
//   col                    one per shown column, style="width:Npx"
//   tr                     one per shown row; data-r: the sheet's row from 0; style="height:Npx"
//                          where it differs from the usual height; class "frN" for the N-th
//                          frozen row (sticky)
//   td                     one per position, or per merged area (colspan/rowspan);
//                          class "xN": the look (the N-th distinct cell style, for the cell's
//                          XF and value kind); "n" a number or date, "t" a text, "b" a boolean
//                          or an error value; "fcN" the N-th frozen column;
//                          "v" a text that may run over empty neighbours: its text is then
//                          in a div.o as wide as the cell and those neighbours together,
//                          moved left by style="margin-left:-Npx" when it runs to the left
//   data-c                 the sheet's column from 0 of a td (of a merged area, its first shown
//                          position), where it is not the column after the previous td's: on
//                          a row's first td and after a gap or a colspan; elsewhere a td stands
//                          in the column after the previous td's. The td's row is its tr's data-r.
//   id                     on a td that a link or the list of comments leads to: the cell's name
//   div.w                  a wrapped text, cut at the height of its rows (style="max-height:Npx")
//   span.sqN               a number a spreadsheet fits its column, which a browser draws wider:
//                          squeezed by N times 0.05px a character to the spreadsheet's width,
//                          over the cell's padding
//   a[href][title]         a cell's link, around its text; title: the link's tooltip
//   td.qn[tabindex]        a commented cell (red corner), holding span.qn-box[role=note]
//   section.qn-list        after the table: every comment, linked to its cell
//   div.qp                 around the table when the sheet places pictures (position:relative)
//   img.qp-img             a picture over the grid at its anchor (position:absolute, its box in px);
//                          src: a file in the folder beside the page (BOOK_files/), or a data: URL
//   a.qp-file              in place of an img for a picture a browser cannot show (a metafile):
//                          a link to its file, in the same box
#pragma once

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "html/PageKind.h"
#include "html/PageSink.h"
#include "html/PageTextMemo.h"
#include "html/SheetLayout.h"
#include "model/Cell.h"
#include "model/SheetNotes.h"
#include "styles/FullDisplay.h"
#include "styles/XLSFont.h"
#include "styles/XLSFormatXF.h"

class TSheet;
struct TNumberFormat;
struct TComment;
struct TLocale;

// Where a page stands among the pages of its workbook.
struct TPageLinks {
    std::string WorkbookName;           // the workbook's file name, for the title
    std::vector<std::string> PageNames; // by sheet: the file name of its page, empty when it has none
};

class TFullPageWriter {
public:
    TFullPageWriter(TSheet& sheet, TPageKind kind, TPageLinks links = {});

    // Pictures as data: URLs in the page instead of files beside it. A
    // fragment and a page written to a stream always embed them.
    void SetInlineImages(bool inlineImages) { FInlineImages = inlineImages; }

    // As TXLSWriterHTML: the page of `range` into a file or a stream, with
    // EFileError when they fail and EPageLimitError past the byte limit.
    void SaveToFile(const std::string& fileName, const TRangeRect& range);
    void SaveToStream(std::ostream& stream, const TRangeRect& range);
    void SetByteLimit(uint64_t bytes) { FByteLimit = bytes; }
    // The page's bytes and those of the picture files written beside it.
    uint64_t BytesWritten() const { return FSink.BytesWritten() + FPictureBytes; }

    // The class that scopes a page's style sheet.
    static constexpr std::string_view ScopeClass = "quillon-sheet";

private:
    // What the page needs of one XF, worked out before the rows are made.
    // The style classes of one XF by what its cell holds: empty, text,
    // number, boolean, error, and text with a line break.
    static constexpr int kStyleKinds = 6;
    struct TLook {
        int StyleClass[kStyleKinds] = {};
        std::string ClassName[kStyleKinds]; // "xN" of each StyleClass
        const std::string* NumberFormat = nullptr;
        const TNumberFormat* Format = nullptr;
        TFullDisplayFormat DisplayFormat; // of Format, made ready once
        // The format shows a text as it is, so its page text depends on the
        // value alone and may be kept in the memo.
        bool TextAsIs = false;
        bool GeneralFormat = false;
        // The inline box around the text (rotation, stacking, super-/subscript); empty for none.
        std::string TextBox;
        TXFRecord XF {};
        TFontRecord Font {};
    };

    void WriteTo(std::ostream& stream, const TRangeRect& range);
    void WritePage();
    void WriteHead();
    void WriteNavigation();
    void CollectLooks();
    const TLook& LookOf(int32_t xf);
    void WriteStyleSheet();
    void WriteTable();
    // What comes below the table, inside the sheet's element.
    void WritePageEnd();
    bool MakeRows(int first, int last, std::string& out, bool second);
    // The XF of an empty position, as GetCell would give it; -1 on the
    // second thread where only GetCell can tell.
    int32_t EmptyPositionXF(int row, int col, bool second);
    // The CSS of a merged area's frame, each side from the cells along that
    // edge (FullMergedBorderValue); false where only GetCell can tell an
    // edge cell's XF (on the second thread).
    bool MergedFrame(const TRangeRect& area, bool second, std::string& frame);
    // Interns a style text and gives its class.
    int StyleClassOf(const std::string& text);
    // The text of a cell, escaped for the page: the one place a position's text is made.
    // `widthPx` is the room of the column (or merged area) it stands in.
    // What one thread keeps of the texts it made: texts by their value, and
    // numbers and dates by look and value with the width of their text, as
    // whether they fit depends on the column they stand in.
    struct TNumberText {
        const void* Key = nullptr; // the look and the kind of number
        uint64_t Bits = 0;
        uint16_t FromWidthPx = 0, ToWidthPx = 0; // the column widths it was made for
        uint8_t Length = 0;
        char Text[27]; // a longer text is made each time
    };
    static_assert(sizeof(TNumberText) == 48);
    struct TMemo {
        TPageTextMemo Texts;
        TValueTable<TNumberText> Numbers;
        // Used again for each number's text.
        TFullDisplay Display;
        std::string Shown;
    };
    void AppendCellText(std::string& out, const TStoredCell& cell, const TLook& look, int widthPx,
                        TMemo& memo) const;
    std::string CellText(const TStoredCell& cell, const TLook& look, int widthPx) const;
    // A number's display text `shown` as a column of `widthPx` shows it (see
    // FitNumberText); Whole when that is all of `shown`, for the column
    // widths From..To (the same text for each).
    struct TShownNumber {
        bool Whole = false;
        int FromWidthPx = 0, ToWidthPx = 0;
    };
    TShownNumber AppendShownNumber(std::string& out, double value, const std::string& shown,
                                   const TFullDisplay& display, const TLook& look, int widthPx) const;
    // A number's or date's text through the memo.
    void AppendNumberText(std::string& out, const TStoredCell& cell, const TLook& look, int widthPx,
                          TMemo& memo) const;
    // The cell's value under every section of its number format.
    TFullDisplay Display(const TStoredCell& cell, const TLook& look) const;
    void Display(const TStoredCell& cell, const TLook& look, TFullDisplay& display) const;
    // A text with formatting runs: each run in a span with its font.
    std::string RichText(const std::u16string& text, const TTextRuns& runs, const TLook& look) const;

    void Write(std::string_view piece) { FSink.Write(piece); }

    // The markup of the sheet's pictures, their files written beside the page
    // (within the byte limit) unless they are embedded.
    void PreparePictures();


    TSheet& FSheet;
    TPageKind FKind;
    TPageLinks FLinks;
    TPageSink FSink;
    uint64_t FByteLimit = std::numeric_limits<uint64_t>::max();
    bool FInlineImages = false;
    std::string FPageFileName;    // empty when the page goes to a stream
    std::string FPictureMarkup;   // the sheet's pictures, over the table
    uint64_t FPictureBytes = 0;   // of the picture files written
    TSheetLayout FLayout;
    const TLocale* FLocale = nullptr;
    bool FDate1904 = false;
    std::vector<std::string> FStyleTexts; // by class
    std::unordered_map<std::string, int> FClassOfText;
    std::unordered_map<int32_t, TLook> FLooks; // complete before the rows are made
    TMemo FMemos[2];
    // Links, comments and the cells they lead to, by Key(row, col).
    static uint32_t Key(int row, int col) { return (uint32_t(row) << 8) | uint32_t(col & 0xFF); }
    void CollectNotes();
    // The anchor's start tag of a stored cell's link, empty without one.
    std::string LinkStartTag(int row, int col) const;
    std::unordered_map<uint32_t, const TComment*> FComments;
    std::unordered_map<uint32_t, bool> FTargets;
};
