/*
 * Keeps SHRFMLA records in arrival order in FItems, with an index from sheet, first row and first
 * column to a position in FItems. Add fills both from a record body. Find goes from a cell's
 * anchor to a record and checks that the record's rectangle holds the cell.
 */
#include "formulas/Lists.h"

#include "platform/LittleEndian.h"

#include <utility>

namespace {

constexpr size_t kSharedHeaderSize = 10; // RefU, reserved, cUse, cce

} // namespace

void TXLSSharedFormulas::Add(uint16_t sheetIndex, const std::string& recordBody) {
    // A body under 10 bytes is dropped; neither container changes.
    if (recordBody.size() < kSharedHeaderSize) return;
    TXLSSharedFormula item;
    item.SheetIndex = sheetIndex;
    item.FirstRow = ReadU16(recordBody, 0);
    item.LastRow = ReadU16(recordBody, 2);
    item.FirstCol = static_cast<uint8_t>(recordBody[4]);
    item.LastCol = static_cast<uint8_t>(recordBody[5]);
    // The stored token length is not used to cut: the bytes run to the end.
    item.Tokens = recordBody.substr(kSharedHeaderSize);
    // emplace leaves an existing key alone, so the first record at an anchor stays indexed and
    // later ones live only in FItems; the size is read before push_back, so it is the new item's
    // position.
    FByAnchor.emplace(std::make_tuple(sheetIndex, item.FirstRow, item.FirstCol), int(FItems.size()));
    FItems.push_back(std::move(item));
}

int TXLSSharedFormulas::Find(uint16_t sheetIndex, uint16_t anchorRow, uint16_t anchorCol, uint16_t row,
                             uint16_t col) const {
    // The index keys columns as one byte; without this check column 256 would be cut to 0 and
    // could match the wrong record.
    if (anchorCol > 0xFF) return -1;
    const auto found = FByAnchor.find(std::make_tuple(sheetIndex, anchorRow, uint8_t(anchorCol)));
    if (found == FByAnchor.end()) return -1;
    const TXLSSharedFormula& item = FItems[size_t(found->second)];
    // A rectangle of rows 0–9 and columns 0–1 with the cell (10, 0) gives -1.
    const bool inside = item.FirstRow <= row && row <= item.LastRow && item.FirstCol <= col && col <= item.LastCol;
    return inside ? found->second : -1;
}
