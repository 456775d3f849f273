// The merged area of every position of a page, worked out once, so that the
// writer does not ask TSheet::FindMergedArea (a walk over every range) for
// each of the up to 16,777,216 positions a merged area can cover. The page's
// rows fall into bands between the rows where an area begins or ends; every
// row of a band has the same areas, so a band keeps one list of column spans.
#pragma once

#include <cstdint>
#include <vector>

#include "model/Ranges.h"

class TSheet;

class TMergedAreaMap {
public:
    // Gives every position of `page` the area FindMergedArea finds for it:
    // the first merged range that contains it, and within that range the
    // last rectangle that does. The work grows with the areas and the bands
    // they span, not with the positions they cover.
    void Build(const TSheet& sheet, const TRangeRect& page);
    // FindMergedArea for a position of the page.
    bool Find(int row, int col, TRangeRect& area) const;
    void Clear();

private:
    // Takes `rect` as the next area, unless it lies outside the page or
    // inside an area taken before (which leaves it no position).
    void Take(const TRangeRect& rect);
    // The spans of the band from `row` on, whose areas are `active` (by index).
    void AddBand(int row, const std::vector<int32_t>& active);

    // The columns first..last of a band's rows that belong to area `Area`.
    struct TSpan {
        uint8_t First, Last;
        int32_t Area;
    };
    struct TBand {
        int FirstRow;
        std::vector<TSpan> Spans; // by column, none overlapping
    };

    TRangeRect FPage;
    std::vector<TRangeRect> FAreas;   // in the order they take positions
    std::vector<TRangeRect> FClipped; // the same clipped to the page
    std::vector<TBand> FBands;        // by first row
    TLargestRects FLargest;           // taken already, to pass over rectangles inside them
};
