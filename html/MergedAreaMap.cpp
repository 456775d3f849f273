/*
 * Builds, for one page of a sheet, a table of which merged area owns each position, then answers
 * lookups with two binary searches. Build passes merged rectangles to Take in the order
 * FindMergedArea prefers them, then sweeps the rows where clipped areas begin and end and calls
 * AddBand at each; there, lower indices claim columns first. Build replaces everything kept
 * before, and Find answers only after it.
 */
#include "html/MergedAreaMap.h"

#include <algorithm>
#include <set>

#include "model/Sheet.h"

void TMergedAreaMap::Clear()
{
    FAreas = {};
    FClipped = {};
    FBands = {};
    FLargest.Clear();
}

void TMergedAreaMap::Build(const TSheet& sheet, const TRangeRect& page)
{
    Clear();
    FPage = page;
    const TRanges& ranges = sheet.Ranges();
    for (int i = 0; i < ranges.Count(); ++i) {
        const TRange& range = *ranges.Items(i);
        if (!range.Merged())
            continue;
        // Within a range the last containing rectangle wins: take from the end.
        for (int r = range.Count() - 1; r >= 0; --r)
            Take(range.Rect(r));
    }
    if (FAreas.empty())
        return;
    // A band begins wherever an area begins or ends; between two such rows
    // the same areas are active.
    struct TEvent {
        int Row;
        int32_t Area;
        bool Begins;
    };
    std::vector<TEvent> events;
    events.reserve(2 * FClipped.size());
    for (size_t i = 0; i < FClipped.size(); ++i) {
        events.push_back({FClipped[i].FirstRow, int32_t(i), true});
        // An area's end event sits one row past its last row: an area over rows 2-4 gives events
        // at rows 2 and 5.
        events.push_back({FClipped[i].LastRow + 1, int32_t(i), false});
    }
    std::sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) { return a.Row < b.Row; });
    std::set<int32_t> active; // by index, which is the order the areas take positions
    std::vector<int32_t> ordered;
    for (size_t e = 0; e < events.size();) {
        const int row = events[e].Row;
        for (; e < events.size() && events[e].Row == row; ++e) {
            if (events[e].Begins)
                active.insert(events[e].Area);
            else
                active.erase(events[e].Area);
        }
        // Rows past the page end the sweep; an event row with nothing active still gets a band,
        // and its empty spans stop the band before it from reaching further down.
        if (row > FPage.LastRow)
            break;
        ordered.assign(active.begin(), active.end());
        AddBand(row, ordered);
    }
}

void TMergedAreaMap::Take(const TRangeRect& rect)
{
    if (rect.LastRow < rect.FirstRow || rect.LastCol < rect.FirstCol)
        return;
    // Every position inside a rectangle taken before belongs to an earlier area.
    if (FLargest.Covers(rect))
        return;
    TRangeRect clipped;
    clipped.FirstRow = std::max(rect.FirstRow, FPage.FirstRow);
    clipped.LastRow = std::min(rect.LastRow, FPage.LastRow);
    clipped.FirstCol = std::max(rect.FirstCol, FPage.FirstCol);
    clipped.LastCol = std::min(rect.LastCol, FPage.LastCol);
    if (clipped.FirstRow > clipped.LastRow || clipped.FirstCol > clipped.LastCol)
        return;
    // FAreas keeps the whole rectangle, which Find hands back, and FClipped keeps at the same
    // index the part on the page, which the bands use; dropped rectangles get no index in either.
    FAreas.push_back(rect);
    FClipped.push_back(clipped);
    FLargest.Add(rect);
}

void TMergedAreaMap::AddBand(int row, const std::vector<int32_t>& active)
{
    // Each column goes to the first active area that reaches it.
    constexpr int32_t kFree = -1;
    int32_t owner[256];
    std::fill(std::begin(owner), std::end(owner), kFree);
    // Once every page column has an owner no later area can claim one, so the loop stops early.
    int left = FPage.LastCol - FPage.FirstCol + 1; // columns still free
    for (const int32_t area : active) {
        const TRangeRect& rect = FClipped[size_t(area)];
        for (int col = rect.FirstCol; col <= rect.LastCol; ++col)
            if (owner[col] == kFree) {
                owner[col] = area;
                --left;
            }
        if (left == 0)
            break;
    }
    TBand band{row, {}};
    for (int col = FPage.FirstCol; col <= FPage.LastCol; ++col) {
        if (owner[col] == kFree)
            continue;
        // Neighbouring columns of one area join a single span: columns 1..3 owned by area 0 become
        // {1, 3, 0}.
        if (!band.Spans.empty() && band.Spans.back().Area == owner[col] && band.Spans.back().Last + 1 == col)
            band.Spans.back().Last = uint8_t(col);
        else
            band.Spans.push_back({uint8_t(col), uint8_t(col), owner[col]});
    }
    FBands.push_back(std::move(band));
}

bool TMergedAreaMap::Find(int row, int col, TRangeRect& area) const
{
    if (!FPage.Contains(row, col))
        return false;
    // The band holding `row` is the last one whose FirstRow is not after it; with bands at rows 2
    // and 5, row 3 uses the band of row 2 and row 1 finds none.
    const auto band = std::upper_bound(FBands.begin(), FBands.end(), row,
                                       [](int r, const TBand& b) { return r < b.FirstRow; });
    if (band == FBands.begin())
        return false;
    const std::vector<TSpan>& spans = (band - 1)->Spans;
    // Spans are sorted and disjoint, so only the last span starting at or before `col` can hold
    // it.
    const auto after = std::upper_bound(spans.begin(), spans.end(), col,
                                        [](int c, const TSpan& span) { return c < span.First; });
    if (after == spans.begin() || (after - 1)->Last < col)
        return false;
    area = FAreas[size_t((after - 1)->Area)];
    return true;
}
