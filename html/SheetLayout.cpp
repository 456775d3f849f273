/*
 * Turns a sheet's row heights and column widths over a range into the layout a page is drawn from.
 * Build walks the range once, recording each shown row and column with its size and a place index
 * from its sheet coordinate. The Shown* and FirstShownRow queries clip an area to the range and
 * read those place tables, so they hold only after Build.
 */
#include "html/SheetLayout.h"

#include <algorithm>
#include <map>

#include "model/Sheet.h"
#include "platform/ScreenMetrics.h"

int RowPixelsOf(const TSheet& sheet, int row)
{
    // A stored row's size wins even when it is 0; a negative size is clamped to 0, so it is also
    // left out.
    if (const TRow* stored = sheet.Rows().FindRow(row))
        return std::max(0, stored->SizePixels());
    return sheet.DefaultRowPixels > 0 ? sheet.DefaultRowPixels : ScreenMetrics().DefaultRowHeight;
}

int ColumnPixelsOf(const TSheet& sheet, int col)
{
    if (const TColumn* stored = sheet.Columns().FindColumn(col))
        return std::max(0, stored->SizePixels());
    return sheet.DefaultColumnPixels > 0 ? sheet.DefaultColumnPixels : ScreenMetrics().DefaultColumnWidth;
}

void TSheetLayout::Build(const TSheet& sheet, const TRangeRect& range)
{
    Range = range;
    Rows.clear();
    RowPixels.clear();
    Columns.clear();
    ColumnPixels.clear();
    // Every place starts at -1; only rows and columns of positive size get an index into Rows or
    // Columns below.
    FRowPlace.assign(size_t(range.LastRow - range.FirstRow + 1), -1);
    ColumnPlace.assign(size_t(range.LastCol - range.FirstCol + 1), -1);
    std::map<int, int> heights; // how many rows have each height
    for (int row = range.FirstRow; row <= range.LastRow; ++row) {
        const int pixels = RowPixelsOf(sheet, row);
        if (pixels <= 0)
            continue;
        FRowPlace[size_t(row - range.FirstRow)] = int(Rows.size());
        Rows.push_back(row);
        RowPixels.push_back(pixels);
        ++heights[pixels];
    }
    for (int col = range.FirstCol; col <= range.LastCol; ++col) {
        const int pixels = ColumnPixelsOf(sheet, col);
        if (pixels <= 0)
            continue;
        ColumnPlace[size_t(col - range.FirstCol)] = int(Columns.size());
        Columns.push_back(col);
        ColumnPixels.push_back(pixels);
    }
    // The map visits heights in ascending order and only a strictly larger count replaces, so a
    // tie goes to the smaller height: 5 rows of 15 and 5 of 20 give 15. With no shown rows it
    // stays 0.
    DefaultRowPixels = 0;
    int most = 0;
    for (const auto& [pixels, count] : heights)
        if (count > most) {
            most = count;
            DefaultRowPixels = pixels;
        }

    // Frozen panes count from the sheet's first row and column.
    FrozenRows = FrozenColumns = 0;
    if (sheet.PanesFrozen) {
        // Counts only shown rows whose sheet row lies above the frozen split, so hidden frozen
        // rows make FrozenRows smaller than sheet.FrozenRows.
        while (size_t(FrozenRows) < Rows.size() && Rows[size_t(FrozenRows)] < sheet.FrozenRows)
            ++FrozenRows;
        while (size_t(FrozenColumns) < Columns.size() && Columns[size_t(FrozenColumns)] < sheet.FrozenColumns)
            ++FrozenColumns;
    }
    // There is always at least one entry, 0; entry n sums the first n shown heights, e.g. three
    // frozen rows of 20, 15 and 18 give 0, 20, 35.
    RowOffsets.assign(1, 0);
    for (int n = 1; n < FrozenRows; ++n)
        RowOffsets.push_back(RowOffsets.back() + RowPixels[size_t(n - 1)]);
    ColumnOffsets.assign(1, 0);
    for (int n = 1; n < FrozenColumns; ++n)
        ColumnOffsets.push_back(ColumnOffsets.back() + ColumnPixels[size_t(n - 1)]);
    GridLines = sheet.ShowGridLines;
    Merged.Build(sheet, range);
}

long long TSheetLayout::Width() const
{
    long long width = 0;
    for (const int pixels : ColumnPixels)
        width += pixels;
    return width;
}

int TSheetLayout::ShownColumns(const TRangeRect& area, int& firstPlace) const
{
    int count = 0;
    firstPlace = -1;
    // Clipping the area to the layout's range keeps ColumnPlace indexed inside its bounds; an area
    // wholly outside gives 0 and firstPlace -1.
    for (int col = std::max(area.FirstCol, Range.FirstCol); col <= std::min(area.LastCol, Range.LastCol); ++col) {
        const int place = ColumnPlace[size_t(col - Range.FirstCol)];
        if (place < 0)
            continue;
        if (firstPlace < 0)
            firstPlace = place;
        ++count;
    }
    return count;
}

int TSheetLayout::ShownRows(const TRangeRect& area) const
{
    int count = 0;
    for (int row = std::max(area.FirstRow, Range.FirstRow); row <= std::min(area.LastRow, Range.LastRow); ++row)
        count += FRowPlace[size_t(row - Range.FirstRow)] >= 0;
    return count;
}

int TSheetLayout::FirstShownRow(const TRangeRect& area) const
{
    for (int row = std::max(area.FirstRow, Range.FirstRow); row <= std::min(area.LastRow, Range.LastRow); ++row)
        if (FRowPlace[size_t(row - Range.FirstRow)] >= 0)
            return row;
    return -1;
}
