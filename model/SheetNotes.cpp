/*
 * Keeps a sheet's hyperlinks in the order added, with one-cell links also keyed by their cell and
 * the rest listed by index, so that LinkAt finds the latest link covering a cell; rich-text runs
 * are kept by cell the same way.
 */
#include "model/SheetNotes.h"

#include <cstdint>

void TSheetNotes::AddHyperlink(THyperlink link)
{
    const TRangeRect& r = link.Range;
    // The index is taken before the push, so it is the new link's position; a later one-cell link
    // on the same cell replaces the map entry.
    if (r.FirstRow == r.LastRow && r.FirstCol == r.LastCol)
        FCellLinks[Key(r.FirstRow, r.FirstCol)] = FHyperlinks.size();
    else
        FRangeLinks.push_back(FHyperlinks.size());
    FHyperlinks.push_back(std::move(link));
}

void TSheetNotes::SetTooltip(const TRangeRect& range, const std::u16string& tooltip)
{
    for (size_t i = FHyperlinks.size(); i-- > 0;) {
        const TRangeRect& r = FHyperlinks[i].Range;
        if (r.FirstRow == range.FirstRow && r.LastRow == range.LastRow && r.FirstCol == range.FirstCol &&
            r.LastCol == range.LastCol) {
            FHyperlinks[i].Tooltip = tooltip;
            return;
        }
    }
}

const THyperlink* TSheetNotes::LinkAt(int row, int col) const
{
    // Example: a cell link at index 5 and range links 3 and 7. If 7 covers the cell it is met
    // first and wins; if only 3 does, the scan stops at 3 < 5 and 5 stays.
    size_t best = SIZE_MAX;
    if (const auto found = FCellLinks.find(Key(row, col)); found != FCellLinks.end())
        best = found->second;
    for (size_t i = FRangeLinks.size(); i-- > 0;) {
        const size_t index = FRangeLinks[i];
        if (best != SIZE_MAX && index < best)
            break; // the list is in file order: the rest are older
        if (FHyperlinks[index].Range.Contains(row, col)) {
            best = index;
            break;
        }
    }
    return best == SIZE_MAX ? nullptr : &FHyperlinks[best];
}

const TTextRuns* TSheetNotes::RunsAt(int row, int col) const
{
    const auto found = FRuns.find(Key(row, col));
    return found == FRuns.end() ? nullptr : found->second.get();
}

void TSheetNotes::SetRuns(int row, int col, std::shared_ptr<const TTextRuns> runs)
{
    // A null or empty run list erases the entry, so RunsAt reports the cell as plain text.
    if (runs && !runs->empty())
        FRuns[Key(row, col)] = std::move(runs);
    else
        FRuns.erase(Key(row, col));
}
