// The store of the shared formulas (SHRFMLA records, [MS-XLS] 2.4.260) of a
// workbook.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// The token bytes of one SHRFMLA record and the cells of one sheet they cover.
struct TXLSSharedFormula {
    uint16_t SheetIndex = 0;
    uint16_t FirstRow = 0;
    uint16_t LastRow = 0;
    uint8_t FirstCol = 0;
    uint8_t LastCol = 0;
    std::string Tokens;
};

class TXLSSharedFormulas {
public:
    // Appends the record built from a SHRFMLA body: RefU (6 bytes), reserved,
    // use count, token length (4 bytes), then the tokens up to the end of the
    // body. A body too short to hold the rectangle and the length field is
    // malformed and not kept.
    void Add(uint16_t sheetIndex, const std::string& recordBody);
    // The position of the first record added on that sheet whose rectangle
    // starts at the anchor (anchorRow, anchorCol), when that rectangle holds
    // the cell (row, col); -1 otherwise. Excel writes one record per anchor;
    // of several, the later ones are never used.
    int Find(uint16_t sheetIndex, uint16_t anchorRow, uint16_t anchorCol, uint16_t row, uint16_t col) const;

    const std::vector<TXLSSharedFormula>& Items() const { return FItems; }
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<TXLSSharedFormula> FItems;
    // Sheet, first row, first column -> position of the first record there.
    std::map<std::tuple<uint16_t, uint16_t, uint8_t>, int> FByAnchor;
};
