// The layout of a sheet as a page shows it: the range, the rows and columns
// shown with their sizes in pixels, the frozen panes and the merged areas.
// Built once per page on the writing thread; afterwards only read, so both
// threads of a page may use it.
#pragma once

#include <vector>

#include "html/MergedAreaMap.h"
#include "model/Ranges.h"

class TSheet;

// Height of a row and width of a column in pixels, 0 when hidden (an
// outline that collapses them hides them in the file). Rows and columns
// without a size of their own take the sheet's default, or the screen's.
int RowPixelsOf(const TSheet& sheet, int row);
int ColumnPixelsOf(const TSheet& sheet, int col);

struct TSheetLayout {
    TRangeRect Range;
    // The rows and columns shown, in order, and their sizes in pixels.
    std::vector<int> Rows, RowPixels;
    std::vector<int> Columns, ColumnPixels;
    // Columns by col - Range.FirstCol: its place in Columns, or -1 when left out.
    std::vector<int> ColumnPlace;
    // How many of the leading Rows and Columns stay in view while the page
    // scrolls, and the offset in pixels of each of them.
    int FrozenRows = 0, FrozenColumns = 0;
    std::vector<long long> RowOffsets, ColumnOffsets; // of the frozen ones
    bool GridLines = true;
    int DefaultRowPixels = 0; // the height of most rows, given once for all
    TMergedAreaMap Merged;

    // Lays out `range` of the sheet, leaving hidden rows and columns out.
    void Build(const TSheet& sheet, const TRangeRect& range);
    long long Width() const;
    // The places in Columns of an area's shown columns, and the number of
    // its shown rows; 0 when none is shown.
    int ShownColumns(const TRangeRect& area, int& firstPlace) const;
    int ShownRows(const TRangeRect& area) const;
    // The first shown row of an area, or -1.
    int FirstShownRow(const TRangeRect& area) const;

private:
    std::vector<int> FRowPlace; // by row - Range.FirstRow: its place in Rows, or -1
};
