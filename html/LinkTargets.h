// Where a sheet's link leads on the full page: a followable address, or for
// a place inside the workbook the page of that sheet with the cell as its
// fragment.
#pragma once

#include <functional>
#include <optional>
#include <string>

struct THyperlink;
class TWorkbook;

// A cell of a sheet, by positions from 0.
struct TWorkbookPlace {
    int Sheet = -1;
    int Row = 0;
    int Col = 0;
};

// The place a link's location names: "Sheet2!B5", "'Sheet 2'!$B$5:$C$6"
// (its first cell), "B5" on the link's own sheet, or a defined name (its
// first cell). False when it names nothing of the workbook.
bool FindWorkbookPlace(const TWorkbook& workbook, int ownSheet, const std::u16string& location,
                       TWorkbookPlace& place);

// The id a cell's element gets on the full page, and so the fragment that
// links to it: its name, "B5".
std::string CellFragment(int row, int col);

// The href of a link on the full page: an address as LinkHref gives it, or
// for a location alone `pageOf(sheet)` (the file name of that sheet's page,
// "" for the page itself, unset when it has none) with "#" and the cell.
// Empty when there is nothing to follow.
std::u16string FullPageLinkHref(const THyperlink& link, const TWorkbook& workbook, int ownSheet,
                                const std::function<std::optional<std::u16string>(int sheet)>& pageOf);
