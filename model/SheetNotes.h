// What a sheet holds beside its cells: hyperlinks, comments, the formatting
// runs of rich texts, and a count of the drawing objects that are neither
// pictures nor comments. Filled by the reader; read by the pages and the
// listing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Ranges.h"

// A link over a range of cells.
struct THyperlink {
    enum class TKind : uint8_t {
        Url,      // Address is a URL with its scheme (http:, mailto:, ...)
        File,     // Address is a path: "/"-separated, relative or "file:" for absolute and UNC paths
        Location, // only Location: a place inside the workbook
    };
    TRangeRect Range;
    TKind Kind = TKind::Url;
    std::u16string Address;  // empty for TKind::Location
    std::u16string Location; // "Sheet2!B5", a defined name, or empty
    std::u16string Tooltip;  // empty when the file gives none
};

// A cell's comment.
struct TComment {
    uint16_t Row = 0;
    uint16_t Col = 0;
    std::u16string Author; // empty before Excel 97
    std::u16string Text;
};

// One formatting run of a rich text: from character FirstChar on, the text
// is shown in font FontIndex (an index of the workbook's font table, as the
// file numbers it).
struct TTextRun {
    uint16_t FirstChar = 0;
    uint16_t FontIndex = 0;
};
using TTextRuns = std::vector<TTextRun>;

class TSheetNotes {
public:
    const std::vector<THyperlink>& Hyperlinks() const { return FHyperlinks; }
    void AddHyperlink(THyperlink link);
    // The tooltip of the last link added over exactly this range.
    void SetTooltip(const TRangeRect& range, const std::u16string& tooltip);

    std::vector<TComment> Comments;
    unsigned FormControls = 0; // check boxes, buttons, lists, ...
    unsigned Charts = 0;       // charts embedded in the sheet

    // The last link whose range holds the cell (a later link wins, as in
    // the file), or null.
    const THyperlink* LinkAt(int row, int col) const;

    // The formatting runs of the text in a cell, or null for a plain text.
    // Runs are shared between the cells that show the same shared string.
    const TTextRuns* RunsAt(int row, int col) const;
    void SetRuns(int row, int col, std::shared_ptr<const TTextRuns> runs);

private:
    static uint32_t Key(int row, int col) { return (uint32_t(row) << 8) | uint32_t(col & 0xFF); }
    std::vector<THyperlink> FHyperlinks;
    // Links of one cell by that cell, the others in a list: a look-up costs
    // one search plus the links that span several cells.
    std::unordered_map<uint32_t, size_t> FCellLinks;
    std::vector<size_t> FRangeLinks;
    std::unordered_map<uint32_t, std::shared_ptr<const TTextRuns>> FRuns;
};
