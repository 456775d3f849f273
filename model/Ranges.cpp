/*
 * Keeps rectangle lists and named ranges of a sheet, and merges a range's rectangles into the
 * sheet's cells. Before each merge, Merge asks the sheet's TMergedCover whether the rectangle lies
 * inside one merged earlier. The cover keeps a few of the largest merged rectangles and stamps
 * them with the cell store's StoredFormatChanges and the XF table's Generation. A later format
 * change of a stored cell, or a new generation, makes the stamp stale; the next Covers then
 * empties the cache so that merging runs again.
 */
#include "model/Ranges.h"

#include <algorithm>
#include <unordered_map>

#include "model/Sheet.h"
#include "styles/XLSError.h"

int TRangeRects::Add(uint16_t firstRow, uint16_t lastRow, uint8_t firstCol, uint8_t lastCol)
{
    FRects.push_back({firstRow, lastRow, firstCol, lastCol});
    return Count() - 1;
}

void TRangeRects::AddRects(const TRangeRects& other)
{
    const std::vector<TRangeRect> copy = other.FRects; // `other` may be this list
    FRects.insert(FRects.end(), copy.begin(), copy.end());
}

TRangeRect TRangeRects::Rect(int index) const
{
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    return FRects[static_cast<size_t>(index)];
}

bool TRangeRects::FindRect(int row, int col, TRangeRect& rect) const
{
    bool found = false;
    // Every rectangle is checked with no early exit, so when several contain the cell the last one
    // in the list is returned.
    for (const TRangeRect& r : FRects)
        if (r.Contains(row, col)) {
            rect = r;
            found = true;
        }
    return found;
}

TRange::TRange(TSheet* sheet) : FSheet(sheet) {}

void TRange::SetName(const std::string& name)
{
    // A name containing a space is rejected before FName changes.
    if (name.find(' ') != std::string::npos)
        throw EXLSError(11, name);
    if (name != FName)
        FName = name;
}


bool TMergedCover::StillHolds(const TSheet& sheet) const
{
    return FFormatChanges == sheet.Cells().StoredFormatChanges() &&
           FXFGeneration == sheet.Cells().StyleTables()->XFTable->Generation();
}

void TMergedCover::Stamp(const TSheet& sheet)
{
    FFormatChanges = sheet.Cells().StoredFormatChanges();
    FXFGeneration = sheet.Cells().StyleTables()->XFTable->Generation();
}

bool TMergedCover::Covers(const TSheet& sheet, const TRangeRect& rect)
{
    // A stale cover is emptied and restamped and answers false, so the caller merges the rectangle
    // again.
    if (!StillHolds(sheet)) {
        FRects.Clear();
        Stamp(sheet);
        return false;
    }
    return FRects.Covers(rect);
}

void TMergedCover::Add(const TSheet& sheet, const TRangeRect& rect)
{
    // Covers() ran before the merge; the merge itself only added flags.
    Stamp(sheet);
    // TLargestRects may drop the rectangle if it is smaller than every one it keeps.
    FRects.Add(rect);
}

bool TLargestRects::Covers(const TRangeRect& rect) const
{
    return std::any_of(FRects.begin(), FRects.end(), [&](const TRangeRect& known) { return rect.Inside(known); });
}

void TLargestRects::UncoveredColumns(int row, int first, int last, std::vector<std::pair<int, int>>& runs) const
{
    // The known rectangles on this row as runs of columns, by first column.
    std::pair<int, int> known[kMaxRects];
    // known has room for all of FRects, because Add never lets FRects grow past kMaxRects.
    size_t count = 0;
    for (const TRangeRect& rect : FRects)
        if (rect.FirstRow <= row && row <= rect.LastRow)
            known[count++] = {rect.FirstCol, rect.LastCol};
    for (size_t i = 1; i < count; ++i) // a few: sorted by insertion
        for (size_t j = i; j > 0 && known[j] < known[j - 1]; --j)
            std::swap(known[j], known[j - 1]);
    // For columns 0..9 with runs (2,4) and (3,6), the sweep emits the gap (0,1), moves from to 5
    // and then to 7, and the tail adds (7,9).
    int from = first; // the first column not yet placed
    for (size_t i = 0; i < count && from <= last; ++i) {
        if (known[i].first > from)
            runs.emplace_back(from, std::min(last, known[i].first - 1));
        from = std::max(from, known[i].second + 1);
    }
    if (from <= last)
        runs.emplace_back(from, last);
}

void TLargestRects::Add(const TRangeRect& rect)
{
    // Known rectangles that lie inside the new one are dropped first.
    std::erase_if(FRects, [&](const TRangeRect& known) { return known.Inside(rect); });
    if (FRects.size() < kMaxRects) {
        FRects.push_back(rect);
        return;
    }
    // When the list is full, the smallest by area is replaced only by a larger newcomer; otherwise
    // the new rectangle is not kept.
    auto smallest = std::min_element(FRects.begin(), FRects.end(),
                                     [](const TRangeRect& a, const TRangeRect& b) { return a.Area() < b.Area(); });
    if (smallest->Area() < rect.Area())
        *smallest = rect;
}

void TRange::Merge()
{
    FMerged = true;
    TCells& cells = FSheet->Cells();
    TMergedCover& cover = FSheet->Ranges().MergedCover();
    for (int i = 0; i < Count(); ++i) {
        const TRangeRect r = Rect(i);
        // Inverted rectangles and those inside an earlier merge are skipped.
        if (r.LastRow < r.FirstRow || r.LastCol < r.FirstCol || cover.Covers(*FSheet, r))
            continue;
        cells.MergeArea(r.FirstRow, r.LastRow, r.FirstCol, r.LastCol, &cover.Known());
        cover.Add(*FSheet, r);
    }
}

TRange* TRanges::Add()
{
    FRanges.push_back(std::make_unique<TRange>(FSheet));
    return FRanges.back().get();
}

TRange* TRanges::Items(int index) const
{
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    return FRanges[static_cast<size_t>(index)].get();
}

void TRanges::Delete(int index)
{
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    // erase destroys the range, so pointers to it that Add or Items returned are left dangling.
    FRanges.erase(FRanges.begin() + index);
}
