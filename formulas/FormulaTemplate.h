// The text of a decoded formula as pieces: fixed text, and the offset
// references (PtgRefN, PtgAreaN of shared formulas, [MS-XLS] 2.5.198), whose
// text depends on the cell the formula stands in. A shared formula is
// decoded into pieces once and written out for each of its cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// References as text: "$" before an absolute column and row; the column
// word carries the relative flags in bits 15 (row) and 14 (column).
// The cell at `offset` of `data` (row, column word), moved by the base cell
// when `relative`; offsets of a relative reference are signed and added
// modulo 65536 rows and 256 columns.
std::string CellAt(const std::string& data, size_t offset, bool relative, uint16_t baseRow, uint16_t baseCol);
// The area at `offset` (first row, last row, first column word, last column
// word), moved the same way.
std::string AreaAt(const std::string& data, size_t offset, bool relative, uint16_t baseRow, uint16_t baseCol);

class TFormulaTemplate {
public:
    // Appends fixed text, joined with the fixed text before it.
    void AppendText(std::string_view text);
    // Appends an offset reference: its BIFF8 operand bytes, 4 for a cell
    // (row, column word), 8 for an area.
    void AppendReference(const std::string& operand);

    // The length of the whole text in cell (row, col).
    size_t Length(uint16_t row, uint16_t col) const;
    // True when the whole text in cell (row, col) is at most maxLength bytes;
    // works the references out only when the bounds of their lengths leave
    // it open.
    bool FitsWithin(uint16_t row, uint16_t col, size_t maxLength) const;
    // The first `limit` bytes of the text in cell (row, col); `cut` tells
    // whether the text goes on. The work follows `limit`, not the whole text.
    std::string Written(uint16_t row, uint16_t col, size_t limit, bool& cut) const;

    // The bytes the pieces hold, to bound what a cache of templates keeps.
    size_t Size() const { return FFixedLength + FPieces.size() * sizeof(TPiece); }

private:
    struct TPiece {
        std::string Bytes; // fixed text, or the operand bytes of a reference
        bool Reference = false;
    };
    void AppendReferenceOf(std::string& out, const TPiece& piece, uint16_t row, uint16_t col) const;

    std::vector<TPiece> FPieces;
    size_t FFixedLength = 0;
    size_t FShortest = 0; // the references at their shortest ("A1", "A1:A1")
    size_t FLongest = 0;  // and at their longest ("$IV$65536", twice with ":")
};
